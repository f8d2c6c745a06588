#pragma once

// The control panel's application object, one per process: the framework's application and the
// device link (its bases), the per-user settings store, the three stereo links, the settings-sync
// mark, and the main window it creates at start and deletes at exit.
//
// Start checks that no other control panel runs in the machine, opens the device, waits 300 ms for
// it to settle, loads the stereo links, creates the main window (opening on the information page
// unless the device is ready) and runs it modally until it ends; then the framework ends the
// program through Exit, which saves the links, tells the device the panel is gone and closes it.
//
// Threads: the GUI thread. The main window is owned here; pages reach the application through the
// reference they were given.

#include "cpl/devicelink.h"
#include "cpl/panelsettings.h"
#include "cpl/settingsstore.h"

#include "framework/application.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace cpl {

class CArcus12Sheet;

class CArcus12App : public fw::CApplication, public DeviceLink {
public:
    static constexpr int kStartWaitMs = 300;

    CArcus12App();
    ~CArcus12App() override;

    // Start: false only when another control panel runs in the machine (then no window is made).
    // Otherwise runs the main window modally until it ends, reports "result N", takes the icon out
    // of the notification area and returns true.
    bool InitInstance() override;
    // Exit, after the main window has ended.
    int ExitInstance() override;
    // The idle step of the application's own message loop: writes the settings-sync mark to the
    // device. The program spends its life in the main window's loop, which runs no idle steps, so
    // the mark reaches the device at exit (SaveStereoLinks) unless a loop of the application's
    // own runs first. Returns false: no more idle work.
    bool OnIdle(long count) override;
    // What the main window's modal run returned (-1 before it ended).
    std::intptr_t result() const { return m_result; }

    void LoadStereoLinks();
    void SaveStereoLinks();
    bool stereoLink(int pair) const;
    void setStereoLink(int pair, bool linked);
    void SetSettingsSyncMark() { m_settingsSync = true; }
    bool settingsSyncMark() const { return m_settingsSync; }

    const SettingsStore& settings() const { return m_settings; }
    CArcus12Sheet* mainWindow() const { return m_mainWindow.get(); }
    // The main window, made as Start makes it (for tests that start without the wait).
    CArcus12Sheet& createMainWindow(DeviceState opened);

    // What the program does, a line each (caption, pages enabled, page shown, menus), on the
    // stream given; none by default.
    void setReport(std::FILE* out) { m_report = out; }
    void report(const std::string& line) const;
    // Called with the main window after Start made it and before it runs.
    std::function<void(CArcus12Sheet&)> beforeRun;

    // The 300 ms waits of start and arrival: they block the window.
    static void Wait(int milliseconds);

private:
    SettingsStore m_settings;
    std::array<bool, kOutputPairs> m_links{true, true, true};
    bool m_settingsSync = false;
    std::unique_ptr<CArcus12Sheet> m_mainWindow;
    std::FILE* m_report = nullptr;
    std::intptr_t m_result = -1;
    bool m_started = false;
};

} // namespace cpl
