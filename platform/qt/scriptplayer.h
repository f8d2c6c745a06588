#pragma once

// Plays a script of the galleries' language (platform/script) into a Qt program as input: each
// step goes to the window in front, the active modal dialog when there is one, else the main
// window; coordinates are that window's client coordinates and reach the child widget under them.
// "screenshot" grabs that window, "close" closes it.
//
// Steps run from timers of the GUI thread's event loop. The next step is scheduled before each step
// runs, so that a step that opens a modal dialog (whose loop does not return until it ends) lets
// the following steps play inside that dialog's loop.
//
// Threads: the Qt GUI thread. The player does not own the main window, which must outlive it.

#include "platform/script/script.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::qt {

class ScriptPlayer : public QObject {
public:
    // Errors are written to `errors` as "PROGRAM: line N: what".
    ScriptPlayer(QWidget* mainWindow, std::vector<script::ScriptStep> steps, std::string program,
                 std::FILE* errors);

    // Plays the first step as soon as the event loop runs.
    void start();
    bool failed() const { return m_failed; }
    bool finished() const { return m_next >= m_steps.size(); }

private:
    void playNext();
    void play(const script::ScriptStep& step);
    void key(QWidget* target, const script::ScriptStep& step);
    QWidget* target() const;
    void fail(const script::ScriptStep& step, const std::string& what);

    QPointer<QWidget> m_main;
    std::vector<script::ScriptStep> m_steps;
    std::size_t m_next = 0;
    std::string m_program;
    std::FILE* m_errors;
    bool m_failed = false;
};

} // namespace platform::qt
