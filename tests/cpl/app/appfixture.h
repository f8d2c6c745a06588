#pragma once

// A control panel in this test process: a fresh machine, devices plugged into it, the application
// object and its main window made modeless and shown, headless. Device notifications are
// delivered only when a test asks (deliverDeviceChanges), and the poll runs only when a test calls
// it: the helpers below take the thread's messages but never its timers, so nothing depends on the
// real timer.

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "platform/controls/trackbar.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "sim/kernel/audio_driver.h"
#include "tests/support/temp_machine.h"
#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace cpl_test {

// A property request as the device's log records it: a read answered, or a write served.
inline sim::PropertyRecord got(std::uint32_t code, std::uint32_t index, std::uint32_t value) {
    return {code, false, index, value, true};
}
inline sim::PropertyRecord sent(std::uint32_t code, std::uint32_t index, std::uint32_t value) {
    return {code, true, index, value, true};
}

// Every message waiting for the thread but its timers: input, posted calls, paints.
inline void pumpButTimers() {
    arcus_test::pumpRange(0, platform::WM_TIMER - 1);
    arcus_test::pumpRange(platform::WM_TIMER + 1, 0xFFFFFFFF);
}

// A left click at the middle of the control, as the user makes it.
inline void click(const fw::CWindow& control) {
    platform::Rect client = control.GetClientRect();
    platform::Hwnd hwnd = control.GetSafeHwnd();
    platform::injectMouseButton(hwnd, platform::MouseButton::Left, true, client.width() / 2,
                                client.height() / 2);
    platform::injectMouseButton(hwnd, platform::MouseButton::Left, false, client.width() / 2,
                                client.height() / 2);
    pumpButTimers();
}

inline bool isChecked(const fw::CButton& button) {
    return button.GetCheck() == platform::BST_CHECKED;
}

// As the user drags the slider to `position`: the slider there, and one scroll message to its
// parent.
inline void scrollTo(fw::CSliderCtrl& slider, int position) {
    slider.SetPos(position);
    platform::sendMessage(slider.GetParent(), platform::WM_VSCROLL,
                          platform::makeWParam(platform::TB_THUMBPOSITION, std::uint32_t(position)),
                          static_cast<platform::LParam>(slider.GetSafeHwnd()));
}

// The application, counting how often it lists the USB devices (once per device open).
class CountingApp : public cpl::CArcus12App {
public:
    std::vector<cpl::DeviceInterfaceEntry>
    EnumerateInterfaces(const platform::Guid& interfaceClass) override {
        if (interfaceClass == kzaudio::GUID_DEVINTERFACE_USB_DEVICE)
            ++usbListings;
        return CArcus12App::EnumerateInterfaces(interfaceClass);
    }
    int usbListings = 0;
};

class AppTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (cpl::CArcus12Sheet* sheet = m_app.mainWindow())
            sheet->ShowWindow(platform::SW_HIDE);
        for (std::uint32_t devInst : m_plugged)
            sim::unplugDevice(devInst);
    }

    std::uint32_t plug(const char* product, int mode) {
        auto devInst = sim::plugDevice(product, mode);
        EXPECT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
        return devInst.value();
    }

    void unplug(std::uint32_t devInst) {
        sim::unplugDevice(devInst);
        std::erase(m_plugged, devInst);
    }

    // Start without its 300 ms wait: the device opened, the main window made and shown.
    cpl::CArcus12Sheet& start() {
        cpl::DeviceState opened = m_app.OpenDevice();
        m_app.LoadStereoLinks();
        cpl::CArcus12Sheet& sheet = m_app.createMainWindow(opened);
        EXPECT_TRUE(sheet.Create());
        sheet.ShowWindow(platform::SW_SHOW);
        pumpButTimers();
        return sheet;
    }

    // The arrivals and removals queued for the main window since the last call.
    void deliverDeviceChanges() {
        arcus_test::pumpRange(platform::WM_DEVICECHANGE, platform::WM_DEVICECHANGE);
    }

    std::vector<sim::PropertyRecord> log(std::uint32_t devInst) {
        return sim::pluggedDevice(devInst)->propertyLog();
    }
    void clearLog(std::uint32_t devInst) { sim::pluggedDevice(devInst)->clearPropertyLog(); }

    arcus_test::TempMachine m_machine;
    CountingApp m_app;
    std::vector<std::uint32_t> m_plugged;
};

} // namespace cpl_test
