#pragma once

// Plays a script of the galleries' language (platform/script) into a Qt program as real input:
// mouse and key events enter through Qt's window-system input, so that hit testing, mouse grabs,
// enter and leave, double-click detection and focus all work as they do for a user. Each step
// goes to the window in front: the active modal dialog when there is one, else the main window.
// Coordinates are that window's client coordinates; "screenshot" grabs that window, "close"
// closes it.
//
// Steps run from a timer of the GUI thread's event loop. A step that opens a modal dialog does not
// return until the dialog ends, so the next step is scheduled before each step runs and then plays
// inside the dialog's own loop.
//
// Beyond the language's own commands the player knows two of the notification area
// (notifyicon.h), for programs that pass notificationCommands() to the parser:
//
//   tray left|right     a click on the program's notification-area icon
//   menu ITEM           picks the item of the open popup menu whose text is ITEM (an "&" in the
//                       item's text may be left out); fails when there is no such item
//
// and three of dialogs (dialogCommands()):
//
//   file PATH           answers the next file-open dialog (filedialog.h) with the Windows PATH
//                       (the rest of the line); "file" alone answers it with Cancel
//   command ID          the command of the control ID (the widget property "controlId") in the
//                       window in front, as WM_COMMAND brings it: a click on that button, shown or
//                       hidden; fails when the window has no enabled button of that id
//   waitfor ID MS       waits until the button ID of the window in front is enabled (a command
//                       under way has ended), at most MS milliseconds; fails when the time is up
//
// Threads: the Qt GUI thread. The player does not own the main window, which must outlive it.

#include "platform/script/script.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

class QTimer;

namespace platform::qt {

// The checks of "tray" and "menu", for script::parseScript.
std::span<const script::CommandCheck> notificationCommands();
// The checks of "file", "command" and "waitfor".
std::span<const script::CommandCheck> dialogCommands();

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
    // False while a "waitfor" step still waits (its time not up): the step is tried again later.
    bool waitedFor(const script::ScriptStep& step);
    // Runs one step into the window in front.
    void play(const script::ScriptStep& step);
    void key(QWidget* target, const script::ScriptStep& step);
    void menu(const script::ScriptStep& step);
    void command(QWidget* target, const script::ScriptStep& step);
    QWidget* target() const;
    void fail(const script::ScriptStep& step, const std::string& what);

    QPointer<QWidget> m_main;
    std::vector<script::ScriptStep> m_steps;
    std::size_t m_next = 0;
    std::string m_program;
    std::FILE* m_errors;
    bool m_failed = false;
    QElapsedTimer m_waiting; // since the "waitfor" step under way began
};

} // namespace platform::qt
