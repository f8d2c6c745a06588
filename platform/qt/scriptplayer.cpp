/*
 * Plays parsed script steps one at a time from single-shot timers on the GUI thread. playNext()
 * holds a "waitfor" step back until waitedFor() lets it go; any other step it takes off the list,
 * arms the timer for the one after and hands to play(). play() picks the window in front anew for
 * each step and sends it Qt test input or calls the widget directly. A failing step is reported
 * and remembered in failed(), but the script goes on.
 */
#include "platform/qt/scriptplayer.h"

#include "platform/filedialog/filedialog.h"
#include "platform/qt/notifyicon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <map>

namespace platform::qt {

namespace {

// The smallest pause between steps: lets the loop handle and paint what the last step caused.
constexpr int kStepMs = 10;

const std::map<std::string, Qt::Key>& keyNames() {
    static const std::map<std::string, Qt::Key> names = {
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
        {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
        {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"Delete", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace},
        {"Enter", Qt::Key_Return},  {"Escape", Qt::Key_Escape},
        {"Tab", Qt::Key_Tab},       {"Space", Qt::Key_Space},
        {"F4", Qt::Key_F4},
    };
    return names;
}

// This is the pause after the step, and for "wait" it is the whole effect, as play() has no branch
// for that command. "wait 200" delays the next step by 200 ms, while "wait 3" is raised to 10.
int waitOf(const script::ScriptStep& step) {
    if (step.command != "wait")
        return kStepMs;
    return std::max(script::argumentNumber(step, 0), kStepMs);
}

// Like the other checks, returns the error text, or an empty string when the step is well formed.
// play() and its helpers index the arguments without testing them, relying on such checks.
std::string checkTray(const script::ScriptStep& step) {
    const auto& a = step.arguments;
    return a.size() == 1 && (a[0] == "left" || a[0] == "right") ? "" : "tray needs left or right";
}

std::string checkMenu(const script::ScriptStep& step) {
    return step.arguments.size() == 1 ? "" : "menu needs the text of one item";
}

constexpr script::CommandCheck kNotificationCommands[] = {{"tray", checkTray}, {"menu", checkMenu}};

// Any words will do: none at all means Cancel, and several are joined into one path by
// restOfLine().
std::string checkFile(const script::ScriptStep&) {
    return "";
}

std::string checkCommand(const script::ScriptStep& step) {
    const auto& a = step.arguments;
    // An id of 0 is refused because a button without the "controlId" property reads as 0 in
    // enabledButton() and would match.
    return a.size() == 1 && script::argumentNumber(step, 0) > 0 ? "" : "command needs a control id";
}

std::string checkWaitFor(const script::ScriptStep& step) {
    const auto& a = step.arguments;
    // Zero milliseconds is allowed and means a single look: waitedFor() fails at once if the
    // button isn't enabled then.
    return a.size() == 2 && script::argumentNumber(step, 0) > 0 && script::argumentNumber(step, 1) >= 0
               ? ""
               : "waitfor needs a control id and milliseconds";
}

constexpr script::CommandCheck kDialogCommands[] = {
    {"file", checkFile}, {"command", checkCommand}, {"waitfor", checkWaitFor}};

// The enabled button of the control id among the window's children, or null. Pages of a sheet
// reuse control ids, so only a button whose parent shows counts: one on the page in front, even
// when the button itself is hidden.
QAbstractButton* enabledButton(QWidget* window, int id) {
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->property("controlId").toInt() == id && button->isEnabled() && button->parentWidget() &&
            button->parentWidget()->isVisible())
            return button;
    return nullptr;
}

// The words of the step put back together: a Windows path may hold blanks.
std::string restOfLine(const script::ScriptStep& step) {
    // The arguments "C:\My" and "Files\a.txt" become "C:\My Files\a.txt". No arguments give an
    // empty string, which play() takes as Cancel.
    std::string text;
    for (const std::string& word : step.arguments)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

QString withoutAmpersands(QString text) {
    return text.remove('&');
}

} // namespace

std::span<const script::CommandCheck> notificationCommands() {
    return kNotificationCommands;
}

std::span<const script::CommandCheck> dialogCommands() {
    return kDialogCommands;
}

ScriptPlayer::ScriptPlayer(QWidget* mainWindow, std::vector<script::ScriptStep> steps, std::string program,
                           std::FILE* errors)
    : m_main(mainWindow), m_steps(std::move(steps)), m_program(std::move(program)), m_errors(errors) {}

void ScriptPlayer::start() {
    // Passing this as the context drops the pending call if the player is destroyed first.
    QTimer::singleShot(kStepMs, this, [this] { playNext(); });
}

void ScriptPlayer::playNext() {
    if (finished())
        return;
    // m_next stays on the step while it waits, and returning to the event loop between tries gives
    // the program the chance to finish its work and enable the button.
    if (m_steps[m_next].command == "waitfor" && !waitedFor(m_steps[m_next])) {
        QTimer::singleShot(kStepMs, this, [this] { playNext(); });
        return;
    }
    // m_next moves on before the step is played, because a modal dialog's own loop can enter
    // playNext() again from inside play() and must find the following step. So finished() is
    // already true while the last step is still running.
    const script::ScriptStep step = m_steps[m_next++];
    // Armed before the step runs: a step that opens a modal dialog returns only when it closes.
    if (!finished())
        QTimer::singleShot(waitOf(step), this, [this] { playNext(); });
    play(step);
}

// Asked afresh for each step, since the step before may have opened or closed a dialog. Null once
// the main window is destroyed and no modal dialog is up, so callers test the result.
QWidget* ScriptPlayer::target() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_main;
}

void ScriptPlayer::fail(const script::ScriptStep& step, const std::string& what) {
    std::fprintf(m_errors, "%s: line %d: %s\n", m_program.c_str(), step.line, what.c_str());
    m_failed = true;
}

void ScriptPlayer::key(QWidget* target, const script::ScriptStep& step) {
    Qt::KeyboardModifiers modifiers;
    // The first argument is the key and the rest are modifiers, so "key Left shift ctrl" presses
    // Left with both held. A modifier word other than shift or ctrl counts as Alt.
    for (std::size_t i = 1; i < step.arguments.size(); ++i) {
        const std::string& m = step.arguments[i];
        modifiers |= m == "shift" ? Qt::ShiftModifier : m == "ctrl" ? Qt::ControlModifier : Qt::AltModifier;
    }
    // The name must be one of keyNames(), as at() throws for an unknown one.
    QTest::keyClick(target->windowHandle(), keyNames().at(step.arguments[0]), modifiers);
}

void ScriptPlayer::menu(const script::ScriptStep& step) {
    // The cast gives null for a popup that isn't a QMenu, such as a combo box's list, and that is
    // reported as no open menu.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || !popup->windowHandle()) {
        fail(step, "no menu is open");
        return;
    }
    const QString wanted = QString::fromStdString(step.arguments[0]);
    for (QAction* action : popup->actions()) {
        // An item "&Open" is found by "&Open" as well as by "Open"; the first match in menu order
        // wins.
        if (action->isSeparator() ||
            (action->text() != wanted && withoutAmpersands(action->text()) != wanted))
            continue;
        // A real click in the middle of the item, so the menu closes and triggers the action as it
        // does for a user. If the action opens a modal dialog, this call returns only after that
        // ends.
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, popup->actionGeometry(action).center());
        return;
    }
    fail(step, "the open menu has no item \"" + step.arguments[0] + "\"");
}

void ScriptPlayer::command(QWidget* target, const script::ScriptStep& step) {
    const int id = script::argumentNumber(step, 0);
    // click() acts on the button directly without a mouse event, which is why it also works for a
    // hidden one.
    if (QAbstractButton* button = enabledButton(target, id))
        button->click();
    else
        fail(step, "the window has no enabled button " + std::to_string(id));
}

bool ScriptPlayer::waitedFor(const script::ScriptStep& step) {
    // Started on the first try and left running over the later ones, so the limit covers the whole
    // wait. It's invalidated on both ways out, so that the next "waitfor" starts from zero.
    if (!m_waiting.isValid())
        m_waiting.start();
    QWidget* widget = target();
    if (widget && enabledButton(widget, script::argumentNumber(step, 0))) {
        m_waiting.invalidate();
        return true;
    }
    if (m_waiting.elapsed() < script::argumentNumber(step, 1))
        return false;
    m_waiting.invalidate();
    fail(step, "the button " + step.arguments[0] + " was not enabled in time");
    // True after a timeout too: it means the wait is over, not that it succeeded, so the script
    // moves on.
    return true;
}

void ScriptPlayer::play(const script::ScriptStep& step) {
    // The notification area and an open popup menu are not the window in front.
    if (step.command == "tray") {
        if (!clickNotifyIcon(step.arguments[0] == "right"))
            fail(step, "the program has no icon in the notification area");
        return;
    }
    if (step.command == "menu") {
        menu(step);
        return;
    }
    // Only queues the answer, so this step has to come before the one that opens the dialog. It
    // needs no window and is handled ahead of the window check.
    if (step.command == "file") {
        std::string path = restOfLine(step);
        queueOpenFileAnswer(path.empty() ? std::nullopt : std::optional(path));
        return;
    }
    QWidget* widget = target();
    // A widget has no window handle until its native window is created, for example before it is
    // first shown, and the test input needs that handle.
    if (!widget || !widget->windowHandle()) {
        fail(step, "no window to play \"" + step.command + "\" into");
        return;
    }
    QWindow* window = widget->windowHandle();
    const std::string& c = step.command;
    QPoint at(script::argumentNumber(step, 0), script::argumentNumber(step, 1));
    if (c == "click") {
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    } else if (c == "press") {
        QTest::mousePress(window, Qt::LeftButton, {}, at);
    } else if (c == "release") {
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    } else if (c == "move") {
        QTest::mouseMove(window, at);
    } else if (c == "dblclick") {
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    } else if (c == "key") {
        key(widget, step);
    } else if (c == "char") {
        // Types just the first character of the argument.
        QTest::keyClick(window, step.arguments[0][0]);
    } else if (c == "screenshot") {
        // grab() renders the widget and its children rather than copying the screen, so other
        // windows lying over it don't appear in the picture.
        if (!widget->grab().save(QString::fromStdString(step.arguments[0]), "PNG"))
            fail(step, "cannot write " + step.arguments[0]);
    } else if (c == "command") {
        command(widget, step);
    } else if (c == "close") {
        // Goes through the widget's close event, which the program may refuse; the window then
        // stays in front for the next step.
        widget->close();
    }
}

} // namespace platform::qt
