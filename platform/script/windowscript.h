#pragma once

// WindowScriptPlayer: plays a script of platform/script's language into the calling thread's front
// window (its active window: the modal dialog, or whatever opened above it), using platform
// windows only, so that it drives a dialog whose toolkit lives in another library (the driver's
// settings panel inside ARCUS12U.dll) as well as one of its own.
//
// The steps are paced by a thread timer of the calling thread. A timer fires inside any loop that
// takes the thread's messages, so a player started before a modal loop begins plays inside it, and
// every injected event is handled (and painted) before the next step runs. Until the thread has a
// front window, the next step waits (but "tray", "menu" and "wait", which a program hidden in the
// notification area takes without one).
//
// Beyond the language's own commands the player knows those of dialogs and the notification area
// (extraCommands(), for the parser):
//
//   text TEXT            types the rest of the line, a character at a time
//   command ID           clicks the button ID of the window in front (on the page in front of a
//                        property sheet), shown or hidden; fails when it is missing or disabled
//   waitfor ID MS        waits until control ID of the window in front is enabled, at most MS ms
//   file PATH            answers the open file dialog in front with the Windows PATH (the rest of
//                        the line) and OK; "file" alone presses Cancel
//   color R G B          sets the colour chooser in front to the colour and presses OK
//   tray left|right      clicks the program's newest notification-area icon
//   menu ITEM            picks the item of the open popup menu whose text is ITEM ("&" left out)
//   windowshot FILE      writes the window in front as the screen shows it, frame and caption
//                        around its client area (screenshot writes the client area alone)
//
// "file", "color" and "menu" wait up to two seconds for their dialog or menu to open. Every action
// is posted, so a step that opens a modal dialog returns at once and the next plays inside it.
//
// Threads: construct, start and destroy the player on the thread whose windows it drives; at most
// one player per thread plays at a time. Errors go to the stream given, which the caller owns.

#include "platform/base/callconv.h"
#include "platform/script/script.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class WindowScriptPlayer {
public:
    // `program` prefixes the error lines ("kzgallery: line 3: ...").
    WindowScriptPlayer(std::vector<platform::script::ScriptStep> steps, std::string program,
                       std::FILE* errors);
    ~WindowScriptPlayer();
    WindowScriptPlayer(const WindowScriptPlayer&) = delete;
    WindowScriptPlayer& operator=(const WindowScriptPlayer&) = delete;

    // The checks of the commands beyond the language's own, for script::parseScript.
    static std::span<const platform::script::CommandCheck> extraCommands();

    // Plays the first step as soon as the thread takes its messages.
    void start();
    // A screenshot could not be written.
    bool failed() const { return m_failed; }
    bool finished() const { return m_next >= m_steps.size(); }
    // Finished, and the last step's wait is over.
    bool done() const { return finished() && m_timer == 0; }

private:
    static void PLATFORM_CALLBACK onTimer(std::uintptr_t window, std::uint32_t message, std::uintptr_t id,
                                          std::uint32_t time);
    void step();
    void schedule(std::uint32_t waitMs);
    // Runs one step against the window; returns the milliseconds to wait before the next.
    std::uint32_t play(const platform::script::ScriptStep& step, std::uintptr_t window);
    // The dialog and notification-area commands; false while the step must be tried again.
    bool playExtra(const platform::script::ScriptStep& step, std::uintptr_t window);
    // Whether a waiting step may still wait; fails it (with `what`) once its time is up.
    bool mayWait(const platform::script::ScriptStep& step, std::uint32_t limitMs, const char* what);
    void fail(const platform::script::ScriptStep& step, const std::string& what);

    std::vector<platform::script::ScriptStep> m_steps;
    std::size_t m_next = 0;
    std::uintptr_t m_timer = 0;
    std::string m_program;
    std::FILE* m_errors;
    bool m_failed = false;
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_waitStart;
};
