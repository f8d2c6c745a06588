#pragma once

// WindowScriptPlayer: plays a script of platform/script's language into the calling thread's front
// window (its active window: the modal dialog, or whatever opened above it), using platform
// windows only, so that it drives a dialog whose toolkit lives in another library (the driver's
// settings panel inside ARCUS12U.dll) as well as one of its own.
//
// The steps are paced by a thread timer of the calling thread. A timer fires inside any loop that
// takes the thread's messages, so a player started before a modal loop begins plays inside it, and
// every injected event is handled (and painted) before the next step runs. Until the thread has a
// front window, the next step waits.
//
// Threads: construct, start and destroy the player on the thread whose windows it drives; at most
// one player per thread plays at a time. Errors go to the stream given, which the caller owns.

#include "platform/base/callconv.h"
#include "platform/script/script.h"

#include <cstdint>
#include <cstdio>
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

    std::vector<platform::script::ScriptStep> m_steps;
    std::size_t m_next = 0;
    std::uintptr_t m_timer = 0;
    std::string m_program;
    std::FILE* m_errors;
    bool m_failed = false;
};
