#include "cpl/arcus12sheet.h"

#include "cpl/arcus12app.h"
#include "cpl/cool/coolcolors.h"

#include "framework/messagebox.h"
#include "framework/modal.h"

#include "platform/base/lasterror.h"
#include "platform/controls/tabcontrol.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdio>

namespace cpl {

using namespace platform;
using namespace kzaudio;

namespace {

// The input selection that is the phono input.
constexpr std::uint16_t kPhonoInput = 2;

} // namespace

// Firmware update mode enables the update page alone, so normal controls and updating are never
// offered together. Modes 3 and 4 differ from 1, 2 and 5 just in allowing phono monitoring. A mode
// not listed disables everything.
PageEnabling pageEnablingFor(HardwareMode mode) {
    switch (mode) {
    case 1:
    case 2:
    case 5:
        return {true, true, false, false};
    case 3:
    case 4:
        return {true, true, true, false};
    case kFirmwareUpdateMode:
        return {false, false, false, true};
    default:
        return {false, false, false, false};
    }
}

CArcus12Sheet::CArcus12Sheet(CArcus12App& app)
    : CMixerPropertySheet("Arcus12 Mixer"), m_app(app), m_output(app), m_monitor(app), m_update(app),
      m_info(app) {
    AddPage(&m_output);
    AddPage(&m_monitor);
    AddPage(&m_update);
    AddPage(&m_info);
    m_trayIcon.onMenuShown = [this](Hmenu menu) { m_app.report(menuLine(menu)); };
}

CArcus12Sheet::~CArcus12Sheet() {
    if (m_notification)
        unregisterDeviceNotification(m_notification);
    // The sheet's window and the pages' go before the page objects that subclass them.
    if (IsWindow())
        destroyWindow(m_hWnd);
}

void CArcus12Sheet::showUpdatePage() {
    if (GetActivePage() != &m_update)
        SetActivePage(updatePageIndex());
}

bool CArcus12Sheet::OnInitDialog() {
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    m_notification = registerDeviceNotification(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!m_notification) {
        char text[64];
        std::snprintf(text, sizeof text, "RegisterDeviceNotification failed: %lx.\n",
                      static_cast<unsigned long>(lastError()));
        fw::MessageBox(this, text, mb::kOk);
    }
    m_timerId = 0;
    m_reloadLinks = false;
    m_refreshInfo = true;
    m_tickCount = 1;
    m_lastDirectMonitoring = 0;
    ApplyPanelColors(readPanelColors(m_app.settings()));
    CMixerPropertySheet::OnInitDialog();
    Rect outer = GetWindowRect();
    SetWindowPos(0, 0, 0, outer.width(), outer.height() - kFurtherShrink, SWP_NOMOVE | SWP_NOZORDER);
    m_trayIcon.Add(kTip, kProgramIcon);
    ScanDevices();
    reportActivePage();
    return true;
}

void CArcus12Sheet::ApplyPanelColors(const PanelColors& colors) {
    CoolSetColor(cool::kBackground, colors.background);
    CoolSetColor(cool::kText, colors.text);
    CoolSetColor(cool::kFace, colors.luminance);
    CoolSetColor(cool::kPeakHigh, colors.levelHigh);
    CoolSetColor(cool::kPeakLow, colors.levelLow);
    if (colors.renderMode)
        scheme().SetRenderMode(*colors.renderMode);
    if (!IsWindow())
        return;
    ApplyColorsToChildren();
    Invalidate(true);
}

void CArcus12Sheet::setCaption(const std::string& caption) {
    SetWindowText(caption);
    m_app.report("caption \"" + caption + "\"");
}

void CArcus12Sheet::reportActivePage() {
    if (fw::CPropertyPage* page = GetActivePage())
        m_app.report("page " + std::to_string(GetActiveIndex()) + " \"" + page->caption() + "\"");
}

void CArcus12Sheet::UpdatePages(HardwareMode mode) {
    const PageEnabling pages = pageEnablingFor(mode);
    m_output.EnableOutputs(pages.output);
    m_monitor.EnableMonitor(pages.monitor, pages.phono);
    m_update.EnableControls(pages.update);
    m_info.RefreshInfo();
    char line[64];
    std::snprintf(line, sizeof line, "pages output=%d monitor=%d phono=%d update=%d", pages.output,
                  pages.monitor, pages.phono, pages.update);
    m_app.report(line);
}

void CArcus12Sheet::ScanDevices() {
    const auto entries = m_app.EnumerateInterfaces(GUID_DEVINTERFACE_USB_DEVICE);
    HardwareMode mode = kNoHardwareMode;
    // The first interface with a known mode wins. If none is recognised, mode ends as
    // kNoHardwareMode.
    for (const auto& entry : entries) {
        mode = m_app.LookupMode(entry.path);
        if (mode != kNoHardwareMode)
            break;
    }
    if (entries.empty()) {
        UpdatePages(kNoHardwareMode);
    } else {
        // A recognised mode enables pages just when the application also reports the device as
        // found. The update page below depends on the mode alone, so it can come to the front with
        // its controls disabled.
        UpdatePages(m_app.deviceFound() ? mode : kNoHardwareMode);
        if (mode == kFirmwareUpdateMode)
            showUpdatePage();
    }
    setCaption(m_app.modeText());
}

bool CArcus12Sheet::OnDeviceChange(WParam event, LParam data, LResult* result) {
    OnDeviceChange(event, reinterpret_cast<const void*>(data));
    (void)result;
    return false;
}

void CArcus12Sheet::OnDeviceChange(WParam event, const void* data) {
    // Only interface records carry a path; the system's plain broadcasts say nothing of ours.
    const char* name = deviceInterfaceName(data);
    if (!name)
        return;
    if (event == DBT_DEVICEARRIVAL)
        onDeviceArrival(name);
    else if (event == DBT_DEVICEREMOVECOMPLETE)
        onDeviceRemoval(name);
}

void CArcus12Sheet::onDeviceArrival(const std::string& name) {
    // Another maker's device arriving says nothing about ours: the caption stays.
    const HardwareMode mode = m_app.LookupMode(name);
    if (mode == kNoHardwareMode)
        return;
    setCaption(m_app.modeText());
    // The driver needs a moment after the device arrives: up to five tries, 300 ms apart.
    for (int tries = 0; tries < kArrivalTries; ++tries) {
        CArcus12App::Wait(CArcus12App::kStartWaitMs);
        DeviceState state = m_app.OpenDevice();
        if (state == DeviceState::NoDevice)
            continue;
        if (state == DeviceState::Ready) {
            UpdatePages(mode);
            m_reloadLinks = true;
            // Restarting the count at 1 delays the link reload to the second tick: tick 1 is odd
            // and skips it, tick 2 is even and performs it.
            m_tickCount = 1;
            startPoll();
        }
        break;
    }
    // In the update mode the Update page comes to the front, whatever the tries gave.
    if (mode == kFirmwareUpdateMode) {
        showUpdatePage();
        reportActivePage();
    }
}

void CArcus12Sheet::onDeviceRemoval(const std::string& name) {
    if (m_app.LookupMode(name) == kNoHardwareMode)
        return;
    stopPoll();
    setCaption("No Device");
    // Phono monitoring cannot go on without the device, nor be switched off once the box is
    // disabled: the graph goes now.
    m_monitor.EndPhono();
    m_app.CloseDevice();
    UpdatePages(kNoHardwareMode);
}

void CArcus12Sheet::startPoll() {
    if (!m_timerId)
        m_timerId = SetTimer(kPollTimerId, kPollMs);
}

void CArcus12Sheet::stopPoll() {
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = 0;
}

bool CArcus12Sheet::OnTimer(std::uintptr_t) {
    // Every tick of the window's timer is a poll step.
    OnPollTimer();
    return false;
}

void CArcus12Sheet::OnPollTimer() {
    std::uint16_t directMonitoring = 0;
    std::uint16_t input = 0;
    m_app.GetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, directMonitoring);
    m_app.GetProperty(IOCTL_CPL_INPUT_SELECT, 0, input);
    m_monitor.SetDirectMonitorCheck(directMonitoring);
    m_monitor.EnablePhono(input == kPhonoInput);
    if (m_refreshInfo) {
        m_info.RefreshInfo();
        m_refreshInfo = false;
    }
    if (directMonitoring != m_lastDirectMonitoring) {
        m_lastDirectMonitoring = directMonitoring;
        if (directMonitoring) {
            std::uint16_t routing = 0;
            m_app.GetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, routing);
            m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, routing, 16);
        } else {
            m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, 0, 16);
        }
    }
    if (m_tickCount % 2 == 0 && m_reloadLinks) {
        m_app.LoadStereoLinks();
        // What the Output page shows is what is saved at exit, and what its controls act on.
        m_output.ShowStereoLinks();
        m_reloadLinks = false;
    }
    ++m_tickCount;
}

void CArcus12Sheet::OnShowWindow(bool show) {
    CMixerPropertySheet::OnShowWindow(show);
    if (show) {
        startPoll();
        m_app.report("shown");
    } else {
        stopPoll();
        m_app.report("hidden");
    }
}

bool CArcus12Sheet::OnSysCommand(WParam command, LParam lParam) {
    switch (command & 0xFFF0) {
    case SC_MINIMIZE:
        // Hidden, not iconised: the icon in the notification area brings it back.
        ShowWindow(SW_HIDE);
        return true;
    case SC_CLOSE:
        m_trayIcon.Remove();
        break;
    }
    return CMixerPropertySheet::OnSysCommand(command, lParam);
}

bool CArcus12Sheet::OnClose() {
    ExitHandling();
    return CMixerPropertySheet::OnClose();
}

void CArcus12Sheet::ExitHandling() {
    // Exit from the icon's menu can come while a dialog of the program is open over the sheet.
    fw::EndModalWindowsAbove(this);
    stopPoll();
    EndDialog(1);
}

bool CArcus12Sheet::OnCommand(WParam wParam, LParam lParam) {
    m_trayIcon.OnCommand(wParam, lParam);
    const std::uint32_t id = loWord(wParam);
    if (id == kShowCommand) {
        ShowWindow(SW_RESTORE);
        return true;
    }
    if (id == kExitCommand) {
        ExitHandling();
        return true;
    }
    // The sheet has no OK and Cancel buttons: Enter and Escape end nothing.
    if ((id == IDOK || id == IDCANCEL) && !GetDlgItem(int(id)))
        return true;
    return CMixerPropertySheet::OnCommand(wParam, lParam);
}

bool CArcus12Sheet::OnNotify(WParam wParam, LParam lParam, LResult* result) {
    m_info.RefreshInfo();
    bool handled = CMixerPropertySheet::OnNotify(wParam, lParam, result);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (handled || !header || header->code != TCN_SELCHANGE)
        return handled;
    // The sheet brings the tab's page to the front first.
    *result = Default();
    reportActivePage();
    return true;
}

LResult CArcus12Sheet::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == CTrayIcon::kCallbackMessage)
        return m_trayIcon.OnTrayMessage(wParam, lParam);
    return CMixerPropertySheet::WindowProc(message, wParam, lParam);
}

} // namespace cpl
