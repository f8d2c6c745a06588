#include "cpl/arcus12sheet.h"

#include "cpl/arcus12app.h"
#include "cpl/cool/cooltabctrl.h"
#include "cpl/opendialogs.h"
#include "cpl/pageinfo.h"
#include "cpl/pagemonitor.h"
#include "cpl/pageoutput.h"
#include "cpl/pageupdate.h"
#include "platform/base/lasterror.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/qt/messagebox.h"
#include "platform/qt/notifyicon.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTimerEvent>

#include <cstdio>

namespace cpl {

namespace qt = platform::qt;
using namespace kzaudio;

namespace {

// The title bar's height after the mixer sheet's own 20 pixels: the rest of the button row.
constexpr int kFurtherShrink = 18;

// The input selection that is the phono input.
constexpr std::uint16_t kPhonoInput = 2;

} // namespace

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
    : CMixerPropertySheet("Arcus12 Mixer"), m_app(app),
      m_trayIcon([&app]() -> QWidget* { return app.mainWindow(); }), m_phonoGraph(this) {
    m_output = new CPageOutput(app);
    m_monitor = new CPageMonitor(app);
    m_update = new CPageUpdate(app);
    m_info = new CPageInfo(app);
    AddPage(m_output);
    AddPage(m_monitor);
    AddPage(m_update);
    AddPage(m_info);
    m_trayIcon.onMenuShown = [this](const QMenu& menu) {
        std::string line = "menu";
        for (QAction* action : menu.actions())
            line += action->isSeparator() ? " -" : " \"" + action->text().toStdString() + "\"";
        m_app.report(line);
    };
}

CArcus12Sheet::~CArcus12Sheet() {
    if (m_notification)
        qt::unregisterDeviceNotification(m_notification);
}

namespace {

int indexOf(const CArcus12Sheet& sheet, const cool::PropertyPage* page) {
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i) == page)
            return i;
    return -1;
}

} // namespace

int CArcus12Sheet::infoPageIndex() const {
    return indexOf(*this, m_info);
}

int CArcus12Sheet::updatePageIndex() const {
    return indexOf(*this, m_update);
}

void CArcus12Sheet::showUpdatePage() {
    if (GetActivePage() != m_update)
        SetActivePage(updatePageIndex());
}

void CArcus12Sheet::OnInitDialog() {
    m_notification = qt::registerDeviceNotification(this, GUID_DEVINTERFACE_USB_DEVICE);
    if (!m_notification) {
        char text[64];
        std::snprintf(text, sizeof text, "RegisterDeviceNotification failed: %lx.\n",
                      static_cast<unsigned long>(platform::lastError()));
        qt::messageBox(this, text, "Arcus12Cpl", platform::mb::kOk);
    }
    stopPoll();
    m_reloadLinks = false;
    m_refreshInfo = true;
    m_tickCount = 1;
    m_lastDirectMonitoring = 0;
    ApplyPanelColors(readPanelColors(m_app.settings()));
    CMixerPropertySheet::OnInitDialog();
    resize(width(), height() - kFurtherShrink);
    // The tab control's page changes are notifications reaching the window.
    connect(coolTabControl(), &QTabBar::currentChanged, this, [this] {
        m_info->RefreshInfo();
        reportActivePage();
    });
    m_trayIcon.Add(kTip, programIcon());
    ScanDevices();
    reportActivePage();
}

void CArcus12Sheet::ApplyPanelColors(const PanelColors& colors) {
    CoolSetColor(cool::kBackground, colors.background);
    CoolSetColor(cool::kText, colors.text);
    CoolSetColor(cool::kFace, colors.luminance);
    CoolSetColor(cool::kPeakHigh, colors.levelHigh);
    CoolSetColor(cool::kPeakLow, colors.levelLow);
    if (colors.renderMode)
        CoolSetRenderMode(*colors.renderMode);
    ApplyColorsToChildren();
    update();
}

void CArcus12Sheet::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    m_app.report("caption \"" + caption + "\"");
}

void CArcus12Sheet::reportActivePage() {
    if (cool::PropertyPage* page = GetActivePage())
        m_app.report("page " + std::to_string(GetActiveIndex()) + " \"" + page->windowTitle().toStdString() +
                     "\"");
}

void CArcus12Sheet::UpdatePages(HardwareMode mode) {
    const PageEnabling pages = pageEnablingFor(mode);
    m_output->EnableOutputs(pages.output);
    m_monitor->EnableMonitor(pages.monitor, pages.phono);
    m_update->EnableControls(pages.update);
    m_info->RefreshInfo();
    char line[64];
    std::snprintf(line, sizeof line, "pages output=%d monitor=%d phono=%d update=%d", pages.output,
                  pages.monitor, pages.phono, pages.update);
    m_app.report(line);
}

void CArcus12Sheet::ScanDevices() {
    const auto entries = m_app.EnumerateInterfaces(GUID_DEVINTERFACE_USB_DEVICE);
    HardwareMode mode = kNoHardwareMode;
    for (const auto& entry : entries) {
        mode = m_app.LookupMode(entry.path);
        if (mode != kNoHardwareMode)
            break;
    }
    if (entries.empty()) {
        UpdatePages(kNoHardwareMode);
    } else {
        UpdatePages(m_app.deviceFound() ? mode : kNoHardwareMode);
        if (mode == kFirmwareUpdateMode)
            showUpdatePage();
    }
    setCaption(m_app.modeText());
}

void CArcus12Sheet::OnDeviceChange(std::uint32_t event, const qt::DeviceChangeEvent& data) {
    if (data.deviceType() != qt::DBT_DEVTYP_DEVICEINTERFACE)
        return;
    if (event == qt::DBT_DEVICEARRIVAL)
        onDeviceArrival(data.name());
    else if (event == qt::DBT_DEVICEREMOVECOMPLETE)
        onDeviceRemoval(data.name());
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
    m_monitor->EndPhono();
    m_app.CloseDevice();
    UpdatePages(kNoHardwareMode);
}

void CArcus12Sheet::startPoll() {
    if (!m_poll.isActive())
        m_poll.start(kPollMs, this);
}

void CArcus12Sheet::stopPoll() {
    m_poll.stop();
}

void CArcus12Sheet::OnPollTimer() {
    std::uint16_t directMonitoring = 0;
    std::uint16_t input = 0;
    m_app.GetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, directMonitoring);
    m_app.GetProperty(IOCTL_CPL_INPUT_SELECT, 0, input);
    m_monitor->SetDirectMonitorCheck(directMonitoring);
    m_monitor->EnablePhono(input == kPhonoInput);
    if (m_refreshInfo) {
        m_info->RefreshInfo();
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
        m_output->ShowStereoLinks();
        m_reloadLinks = false;
    }
    ++m_tickCount;
}

void CArcus12Sheet::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_poll.timerId())
        OnPollTimer();
    else
        CMixerPropertySheet::timerEvent(event);
}

void CArcus12Sheet::showEvent(QShowEvent* event) {
    CMixerPropertySheet::showEvent(event);
    startPoll();
    m_app.report("shown");
}

void CArcus12Sheet::hideEvent(QHideEvent* event) {
    stopPoll();
    CMixerPropertySheet::hideEvent(event);
    m_app.report("hidden");
}

void CArcus12Sheet::changeEvent(QEvent* event) {
    CMixerPropertySheet::changeEvent(event);
    // Minimised: hidden into the notification area instead, once the change is through.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QMetaObject::invokeMethod(
            this, [this] { OnSysCommand(SC_MINIMIZE); }, Qt::QueuedConnection);
}

void CArcus12Sheet::OnSysCommand(std::uint32_t command) {
    if (command == SC_MINIMIZE) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
    } else if (command == SC_CLOSE) {
        m_trayIcon.Remove();
        close();
    }
}

void CArcus12Sheet::closeEvent(QCloseEvent* event) {
    // The window's close button is the system close command.
    m_trayIcon.Remove();
    ExitHandling();
    event->accept();
}

void CArcus12Sheet::ExitHandling() {
    // Exit from the icon's menu can come while a dialog of the program is open.
    CancelOpenDialogs(this);
    stopPoll();
    done(1);
}

void CArcus12Sheet::keyPressEvent(QKeyEvent* event) {
    // Without a Cancel button, Escape ends nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CMixerPropertySheet::keyPressEvent(event);
}

void CArcus12Sheet::OnCommand(std::uint32_t id) {
    m_trayIcon.OnCommand(id, 0);
    if (id == kShowCommand)
        showNormal();
    else if (id == kExitCommand)
        ExitHandling();
}

bool CArcus12Sheet::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == qt::DeviceChangeEvent::eventType()) {
        auto* change = static_cast<qt::DeviceChangeEvent*>(event);
        OnDeviceChange(change->event(), *change);
        return true;
    }
    if (type == qt::NotifyIconEvent::eventType()) {
        auto* icon = static_cast<qt::NotifyIconEvent*>(event);
        if (icon->callbackMessage() == CTrayIcon::kCallbackMessage)
            m_trayIcon.OnTrayMessage(icon->id(), icon->mouseMessage());
        return true;
    }
    if (type == CommandEvent::eventType()) {
        OnCommand(static_cast<CommandEvent*>(event)->id());
        return true;
    }
    if (type == SystemCommandEvent::eventType()) {
        OnSysCommand(static_cast<SystemCommandEvent*>(event)->id());
        return true;
    }
    return CMixerPropertySheet::event(event);
}

} // namespace cpl
