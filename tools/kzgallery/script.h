#pragma once

// The gallery's script player (the language is platform/script's): played from a timer inside the
// dialog's modal loop, so that every injected event is handled (and painted) before the next step
// runs.

#include "kztools/inc/kztimer.h"
#include "platform/script/script.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class KzModalDialog;

using platform::script::ScriptStep;

class ScriptPlayer : public KzTimerListener {
public:
    ScriptPlayer(KzModalDialog& dialog, std::vector<ScriptStep> steps, std::FILE* errors);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Plays the first step as soon as the loop is idle.
    void start();
    void onTimer(int32_t code) override;
    bool failed() const { return m_failed; }

private:
    // Runs one step; returns the milliseconds to wait before the next.
    uint32_t play(const ScriptStep& step);
    void key(const ScriptStep& step);

    KzModalDialog& m_dialog;
    std::vector<ScriptStep> m_steps;
    std::size_t m_next = 0;
    KzTimer* m_timer;
    std::FILE* m_errors;
    bool m_failed = false;
};
