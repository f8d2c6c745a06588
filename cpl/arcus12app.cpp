/*
 * Carries the panel from start to exit. Stereo links are read from the per-user store into memory,
 * changed there through setStereoLink, and written back by ExitInstance. The device is opened
 * before the window exists and closed after it is destroyed, because the last property writes
 * still need it.
 */
#include "cpl/arcus12app.h"

#include "cpl/arcus12sheet.h"
#include "cpl/programstrings.h"

#include "platform/kzaudio/kzaudio.h"
#include "platform/time/time.h"

namespace cpl {

using namespace kzaudio;

CArcus12App::CArcus12App() : CApplication("Arcus12Cpl") {
    registerProgramStrings();
    m_settings.Open(platform::registry::HKEY_CURRENT_USER, kSettingsPath);
}

CArcus12App::~CArcus12App() {
    SetMainWnd(nullptr);
}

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
    // Set only past the instance check, so that ExitInstance can tell a refused start from a real
    // run.
    m_started = true;
    DeviceState opened = OpenDevice();
    Wait(kStartWaitMs);
    LoadStereoLinks();
    CArcus12Sheet& sheet = createMainWindow(opened);
    if (beforeRun)
        beforeRun(sheet);
    m_result = sheet.DoModal();
    report("result " + std::to_string(m_result));
    // Choosing Exit in the icon's menu ends the dialog without removing the icon, so it is removed
    // here.
    sheet.trayIcon().Remove();
    return true;
}

CArcus12Sheet& CArcus12App::createMainWindow(DeviceState opened) {
    m_mainWindow = std::make_unique<CArcus12Sheet>(*this);
    SetMainWnd(m_mainWindow.get());
    if (opened != DeviceState::Ready)
        m_mainWindow->SetStartPage(m_mainWindow->infoPageIndex());
    return *m_mainWindow;
}

int CArcus12App::ExitInstance() {
    // A second instance leaves the device and the settings to the first: its links, never
    // loaded, would overwrite what the first one keeps.
    if (!m_started && !m_mainWindow)
        return CApplication::ExitInstance();
    SaveStereoLinks();
    // The framework's pointer is cleared first, or it would dangle once the window is deleted.
    SetMainWnd(nullptr);
    m_mainWindow.reset();
    if (panelPresentSent())
        SetProperty(IOCTL_CPL_PANEL_PRESENT, 0, 0, 16);
    CloseDevice();
    return CApplication::ExitInstance();
}

bool CArcus12App::OnIdle(long count) {
    if (m_settingsSync) {
        SetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, 0, 32);
        // Cleared whatever the write returned, so a mark is sent once and not retried.
        m_settingsSync = false;
    }
    CApplication::OnIdle(count);
    return false;
}

void CArcus12App::LoadStereoLinks() {
    std::uint32_t unused = 0;
    // The value read is dropped; the links themselves come from the settings store.
    GetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, unused);
    for (int pair = 0; pair < kOutputPairs; ++pair)
        m_links[std::size_t(pair)] = readStereoLink(m_settings, pair);
}

void CArcus12App::SaveStereoLinks() {
    SetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, 0, 32);
    for (int pair = 0; pair < kOutputPairs; ++pair)
        writeStereoLink(m_settings, pair, m_links[std::size_t(pair)]);
}

bool CArcus12App::stereoLink(int pair) const {
    // A pair outside the range, such as -1, reads as unlinked and never indexes the array.
    return pair >= 0 && pair < kOutputPairs && m_links[std::size_t(pair)];
}

void CArcus12App::setStereoLink(int pair, bool linked) {
    if (pair >= 0 && pair < kOutputPairs)
        m_links[std::size_t(pair)] = linked;
}

} // namespace cpl
