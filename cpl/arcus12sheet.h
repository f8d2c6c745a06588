#pragma once

// The control panel's main window: the mixer sheet with its pages in their order (Output,
// Monitor Settings, Update, Misc), its icon in the notification area, and the work that keeps the
// pages in step with the interface: the pages enabled by hardware mode, the device arriving and
// leaving, and a 500 ms poll while the window is shown. Minimising hides it into the notification
// area.
//
// Threads: the Qt GUI thread. Owned by the application; owns its pages, its icon and the phono
// graph.

#include "cpl/commandevent.h"
#include "cpl/hardwaremode.h"
#include "cpl/mixerpropertysheet.h"
#include "cpl/panelsettings.h"
#include "cpl/phonograph.h"
#include "cpl/trayicon.h"
#include "platform/qt/devicenotification.h"

#include <QBasicTimer>

#include <cstdint>

namespace cpl {

class CArcus12App;
class CPageInfo;
class CPageMonitor;
class CPageOutput;
class CPageUpdate;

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
    static constexpr int kPollMs = 500;
    static constexpr int kArrivalTries = 5;
    static constexpr std::uint32_t kShowCommand = 134;
    static constexpr std::uint32_t kExitCommand = 135;
    static constexpr const char* kTip = "ARCUS 12 USB";

    explicit CArcus12Sheet(CArcus12App& app);
    ~CArcus12Sheet() override;

    void UpdatePages(HardwareMode mode);
    void ScanDevices();
    void OnDeviceChange(std::uint32_t event, const platform::qt::DeviceChangeEvent& data);
    void OnPollTimer();
    // A command: the icon's handling first, then Show (134) and Exit (135).
    void OnCommand(std::uint32_t id);
    // SC_MINIMIZE hides the window; SC_CLOSE takes the icon out and closes it.
    void OnSysCommand(std::uint32_t command);
    // The Exit handling: open dialogs end as cancelled, the poll stops and the sheet ends with
    // result 1.
    void ExitHandling();

    // The five colours (as colours 0, 8, 4, 11 and 10) and, when there is one, the render mode;
    // then every page and control takes them.
    void ApplyPanelColors(const PanelColors& colors);

    CTrayIcon& trayIcon() { return m_trayIcon; }
    CPageOutput& outputPage() const { return *m_output; }
    CPageMonitor& monitorPage() const { return *m_monitor; }
    CPhonoGraph& phonoGraph() { return m_phonoGraph; }
    CPageInfo& infoPage() const { return *m_info; }
    CPageUpdate& updatePage() const { return *m_update; }
    int infoPageIndex() const;
    int updatePageIndex() const;
    bool pollRunning() const { return m_poll.isActive(); }
    int tickCount() const { return m_tickCount; }
    bool reloadLinksMark() const { return m_reloadLinks; }

protected:
    void OnInitDialog() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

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
    CPageOutput* m_output;
    CPageMonitor* m_monitor;
    CPageUpdate* m_update;
    CPageInfo* m_info;
    platform::qt::HDEVNOTIFY m_notification = 0;
    QBasicTimer m_poll;
    int m_tickCount = 1;
    bool m_reloadLinks = false;
    bool m_refreshInfo = true;
    std::uint16_t m_lastDirectMonitoring = 0;
    // Outlives page switches; its log file is made afresh when the window is made.
    CPhonoGraph m_phonoGraph;
};

} // namespace cpl
