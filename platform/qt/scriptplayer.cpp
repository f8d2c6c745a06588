#include "platform/qt/scriptplayer.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QtTest/QTest>

#include <map>

namespace platform::qt {

namespace {

// The smallest pause between steps: lets the loop handle what the last step caused.
constexpr int kStepMs = 10;

const std::map<std::string, Qt::Key>& keys() {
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

} // namespace

ScriptPlayer::ScriptPlayer(QWidget* mainWindow, std::vector<script::ScriptStep> steps, std::string program,
                           std::FILE* errors)
    : m_main(mainWindow), m_steps(std::move(steps)), m_program(std::move(program)), m_errors(errors) {}

void ScriptPlayer::start() {
    QTimer::singleShot(kStepMs, this, [this] { playNext(); });
}

QWidget* ScriptPlayer::target() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_main;
}

void ScriptPlayer::fail(const script::ScriptStep& step, const std::string& what) {
    std::fprintf(m_errors, "%s: line %d: %s\n", m_program.c_str(), step.line, what.c_str());
    m_failed = true;
}

void ScriptPlayer::playNext() {
    if (finished())
        return;
    const script::ScriptStep& step = m_steps[m_next++];
    int delay = step.command == "wait" ? std::max(script::argumentNumber(step, 0), kStepMs) : kStepMs;
    if (!finished())
        QTimer::singleShot(delay, this, [this] { playNext(); });
    play(step);
}

void ScriptPlayer::key(QWidget* target, const script::ScriptStep& step) {
    Qt::KeyboardModifiers modifiers;
    for (std::size_t i = 1; i < step.arguments.size(); ++i) {
        const std::string& m = step.arguments[i];
        modifiers |= m == "shift" ? Qt::ShiftModifier : m == "ctrl" ? Qt::ControlModifier : Qt::AltModifier;
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == target ? focus : target, keys().at(step.arguments[0]),
                    modifiers);
}

void ScriptPlayer::play(const script::ScriptStep& step) {
    QWidget* window = target();
    if (!window)
        return fail(step, "no window to play into");
    const std::string& c = step.command;
    QPoint at(script::argumentNumber(step, 0), script::argumentNumber(step, 1));
    QWidget* child = window->childAt(at);
    QWidget* receiver = child ? child : window;
    QPoint local = receiver->mapFrom(window, at);
    if (c == "click")
        QTest::mouseClick(receiver, Qt::LeftButton, {}, local);
    else if (c == "press")
        QTest::mousePress(receiver, Qt::LeftButton, {}, local);
    else if (c == "release")
        QTest::mouseRelease(receiver, Qt::LeftButton, {}, local);
    else if (c == "move")
        QTest::mouseMove(receiver, local);
    else if (c == "dblclick")
        QTest::mouseDClick(receiver, Qt::LeftButton, {}, local);
    else if (c == "key")
        key(window, step);
    else if (c == "char")
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                         QString::fromStdString(step.arguments[0]));
    else if (c == "screenshot" && !window->grab().save(QString::fromStdString(step.arguments[0])))
        fail(step, "cannot write " + step.arguments[0]);
    else if (c == "close")
        window->close();
}

} // namespace platform::qt
