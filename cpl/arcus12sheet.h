#pragma once

// The control panel's main window: the mixer sheet with its pages in their order (Output,
// Monitor Settings, Update, Misc), its icon in the notification area, and the work that keeps the
// pages in step with the interface: the pages enabled by hardware mode, the device arriving and
// leaving (the device-interface notifications it registers for), and a 500 ms poll while the
// window is shown. Minimising hides it into the notification area; closing it, or Exit from the
// icon's menu, ends every dialog open over it as cancelled and ends the sheet with result 1.
//
// What it does is reported a line each through the application: "caption "…"", "pages …",
// "page N "…"", "shown", "hidden", and the icon's menu as it opens.
//
// Threads: the GUI thread. Owned by the application; owns its pages, its icon and the phono graph.

#include "cpl/hardwaremode.h"
#include "cpl/mixerpropertysheet.h"
#include "cpl/pageinfo.h"
#include "cpl/pagemonitor.h"
#include "cpl/pageoutput.h"
#include "cpl/pageupdate.h"
#include "cpl/panelsettings.h"
#include "cpl/phonograph.h"
#include "cpl/trayicon.h"

#include "platform/window/devicechange.h"

#include <cstdint>

namespace cpl {

class CArcus12App;

// Which pages a hardware mode enables, and whether the monitor page may offer phono monitoring.
struct PageEnabling {
    bool output;
    bool monitor;
    bool phono;
    bool update;
    bool operator==(const PageEnabling&) const = default;
};
PageEnabling pageEnablingFor(HardwareMode mode);

class CArcus12Sheet : public CMixerPropertySheet {
public:
    static constexpr std::uintptr_t kPollTimerId = 100;
    static constexpr std::uint32_t kPollMs = 500;
    static constexpr int kArrivalTries = 5;
    static constexpr std::uint32_t kShowCommand = 134;
    static constexpr std::uint32_t kExitCommand = 135;
    static constexpr const char* kTip = "ARCUS 12 USB";
    // The title bar's height after the mixer sheet's own 20 pixels: the rest of the button row.
    static constexpr int kFurtherShrink = 18;

    explicit CArcus12Sheet(CArcus12App& app);
    ~CArcus12Sheet() override;

    void UpdatePages(HardwareMode mode);
    void ScanDevices();
    // A device-change message: arrivals and removals of device interfaces.
    void OnDeviceChange(platform::WParam event, const void* data);
    void OnPollTimer();
    // The Exit handling: open dialogs end as cancelled, the poll stops and the sheet ends with
    // result 1.
    void ExitHandling();

    // The five colours (as colours 0, 8, 4, 11 and 10) and, when there is one, the render mode;
    // then every page and control takes them.
    void ApplyPanelColors(const PanelColors& colors);

    CTrayIcon& trayIcon() { return m_trayIcon; }
    CPageOutput& outputPage() { return m_output; }
    CPageMonitor& monitorPage() { return m_monitor; }
    CPhonoGraph& phonoGraph() { return m_phonoGraph; }
    CPageInfo& infoPage() { return m_info; }
    CPageUpdate& updatePage() { return m_update; }
    int infoPageIndex() const { return GetPageIndex(&m_info); }
    int updatePageIndex() const { return GetPageIndex(&m_update); }
    bool pollRunning() const { return m_timerId != 0; }
    int tickCount() const { return m_tickCount; }
    bool reloadLinksMark() const { return m_reloadLinks; }

    // The window's system commands (SC_MINIMIZE hides it; SC_CLOSE takes the icon out, then the
    // sheet closes) and commands (the icon's handling first, then Show 134 and Exit 135).
    bool OnSysCommand(platform::WParam command, platform::LParam lParam) override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;

protected:
    bool OnInitDialog() override;
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnNotify(platform::WParam wParam, platform::LParam lParam, platform::LResult* result) override;
    bool OnTimer(std::uintptr_t id) override;
    void OnShowWindow(bool show) override;
    bool OnClose() override;
    bool OnDeviceChange(platform::WParam event, platform::LParam data, platform::LResult* result) override;

private:
    void startPoll();
    void stopPoll();
    void setCaption(const std::string& caption);
    void onDeviceArrival(const std::string& name);
    void onDeviceRemoval(const std::string& name);
    void reportActivePage();
    void showUpdatePage();

    CArcus12App& m_app;
    CTrayIcon m_trayIcon;
    CPageOutput m_output;
    CPageMonitor m_monitor;
    CPageUpdate m_update;
    CPageInfo m_info;
    platform::HDEVNOTIFY m_notification = nullptr;
    std::uintptr_t m_timerId = 0;
    int m_tickCount = 1;
    bool m_reloadLinks = false;
    bool m_refreshInfo = true;
    std::uint16_t m_lastDirectMonitoring = 0;
    // Outlives page switches; its log file is made afresh when the window is made.
    CPhonoGraph m_phonoGraph;
};

} // namespace cpl
