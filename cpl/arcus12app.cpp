/*
 * Carries the control panel through start, run and exit. The three steps must come in that order:
 * Run dereferences the window that InitInstance makes, and ExitInstance destroys it. The stereo
 * links sit in one array between the settings store and their users, filled at start, filled again
 * when the sheet asks after a device arrival, and written back at exit.
 */
#include "cpl/arcus12app.h"

#include "cpl/arcus12sheet.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/time/time.h"

#include <QEventLoop>

namespace cpl {

using namespace kzaudio;

CArcus12App::CArcus12App() {
    m_settings.Open(platform::registry::HKEY_CURRENT_USER, kSettingsPath);
}

CArcus12App::~CArcus12App() = default;

void CArcus12App::Wait(int milliseconds) {
    platform::sleepMs(std::uint32_t(milliseconds));
}

void CArcus12App::report(const std::string& line) const {
    if (m_report)
        std::fprintf(m_report, "%s\n", line.c_str());
}

bool CArcus12App::InitInstance() {
    if (!IsFirstInstance())
        return false;
    DeviceState opened = OpenDevice();
    Wait(kStartWaitMs);
    LoadStereoLinks();
    createMainWindow(opened);
    return true;
}

CArcus12Sheet& CArcus12App::createMainWindow(DeviceState opened) {
    m_mainWindow = std::make_unique<CArcus12Sheet>(*this);
    if (opened != DeviceState::Ready)
        m_mainWindow->SetStartPage(m_mainWindow->infoPageIndex());
    return *m_mainWindow;
}

int CArcus12App::Run() {
    CArcus12Sheet& sheet = *m_mainWindow;
    if (beforeRun)
        beforeRun(sheet);
    // The sheet is shown rather than run with exec(): hiding into the notification area must not
    // end it, and only its result does.
    QEventLoop loop;
    QObject::connect(&sheet, &QDialog::finished, &loop, [&loop](int result) { loop.exit(result); });
    sheet.show();
    int result = loop.exec();
    sheet.trayIcon().Remove();
    return result;
}

int CArcus12App::ExitInstance() {
    SaveStereoLinks();
    // The window goes while the device is still open, because the sheet and its pages hold
    // references to this object.
    m_mainWindow.reset();
    if (panelPresentSent())
        SetProperty(IOCTL_CPL_PANEL_PRESENT, 0, 0, 16);
    CloseDevice();
    return 0;
}

bool CArcus12App::OnIdle(long) {
    if (m_settingsSync) {
        SetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, 0, 32);
        // Cleared after the write, so one mark causes one write.
        m_settingsSync = false;
    }
    return false;
}

void CArcus12App::LoadStereoLinks() {
    // The value read is discarded; the links themselves come from the settings store.
    std::uint32_t unused = 0;
    GetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, unused);
    for (int pair = 0; pair < kOutputPairs; ++pair)
        m_links[std::size_t(pair)] = readStereoLink(m_settings, pair);
}

void CArcus12App::SaveStereoLinks() {
    // Written whether or not the settings-sync mark is set.
    SetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, 0, 32);
    for (int pair = 0; pair < kOutputPairs; ++pair)
        writeStereoLink(m_settings, pair, m_links[std::size_t(pair)]);
}

bool CArcus12App::stereoLink(int pair) const {
    // The range test comes first, so a pair outside 0 to kOutputPairs - 1 reads as not linked
    // instead of indexing past the array.
    return pair >= 0 && pair < kOutputPairs && m_links[std::size_t(pair)];
}

void CArcus12App::setStereoLink(int pair, bool linked) {
    if (pair >= 0 && pair < kOutputPairs)
        m_links[std::size_t(pair)] = linked;
}

} // namespace cpl
