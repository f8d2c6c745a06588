#pragma once

// KzSettingsPanel: the driver's settings dialog that controlPanel runs modally. A tab control holds
// the USB page, the ASIO page and the About page, then the hardware pages the present devices need.
// Most choices stay on the pages until controlPanel reads them after the modal loop; the device
// choice, dithering and the process priority take effect at once.
//
// Device changes reach the panel through KzDevicePanelHooks on whichever thread made them, with
// the device list locked; the panel posts them to its own window and handles them in its modal
// loop (refreshDevices for arrivals and removals, reinitialize for a new current device), so that
// the pages are only ever touched on the panel's thread. No page keeps a device pointer: each asks
// the manager for the current device when it needs it.
//
// Ownership: the store, the manager and the driver are borrowed and outlive the panel; the panel
// owns its pages and controls through the control tree. Threads: the host thread that called
// controlPanel, except the hooks (any thread).

#include "asio/kzdevicemanager.h"
#include "kztools/inc/kzmodaldialog.h"

class KzAsioDriver;
class KzAsioPage;
class KzAboutPage;
class KzHardwarePage;
class KzPicture;
class KzTabCtrl;
class KzUsbPage;

class KzSettingsPanel : public KzModalDialog, public KzDevicePanelHooks {
public:
    static constexpr const char* kVersionText = "2.1.4.0";

    KzSettingsPanel(KzResourceStore* store, uintptr_t ownerWindow, KzDeviceManager* manager,
                    KzAsioDriver* driver);

    // The current device changed: every page forgets what it showed of the old one.
    void reinitialize();
    // Devices arrived or left: the pages follow, keeping the choices that still fit.
    void refreshDevices();

    // The choices controlPanel reads after the modal loop.
    int32_t resolution() const;
    int32_t performanceMode() const;
    bool swapBytes() const;
    // A hardware page changed something only a restart applies.
    bool hardwareRestartNeeded() const;

    KzTabCtrl* tabs() const { return m_tabs; }
    KzUsbPage* usbPage() const { return m_usbPage; }
    KzAsioPage* asioPage() const { return m_asioPage; }
    KzDeviceManager* deviceManager() const { return m_manager; }

    // KzDevicePanelHooks: posted to the panel's own thread.
    void refreshPages() override;
    void deviceSetChanged() override;
    void currentDeviceChanged() override;

    // The panel ignores notifications that reach it.
    void onNotify(int32_t, KzControl*, int32_t, int32_t) override {}
    void onPosted(intptr_t value) override;

private:
    enum Posted : intptr_t { PostedRefresh = 1, PostedReinitialize = 2 };

    void buildPages();
    void updateHardwarePages();
    void updatePageStates();
    KzHardwarePage* hardwarePage(int32_t index) const;

    KzTabCtrl* m_tabs = nullptr;
    KzUsbPage* m_usbPage = nullptr;
    KzAsioPage* m_asioPage = nullptr;
    KzAboutPage* m_aboutPage = nullptr;
    KzPicture* m_header = nullptr;
    KzDeviceManager* m_manager;
    KzAsioDriver* m_driver;
};
