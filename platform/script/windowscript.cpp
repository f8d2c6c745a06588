#include "platform/script/windowscript.h"

#include "platform/gdi/window_surface.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <algorithm>
#include <map>

namespace {

using platform::script::ScriptStep;

// The smallest pause between steps: lets the loop handle what the last step posted.
constexpr std::uint32_t kStepMs = 10;

// The player of each thread: a thread timer's callback carries no pointer of its own.
thread_local WindowScriptPlayer* t_player = nullptr;

const std::map<std::string, std::uint32_t>& keyNames() {
    static const std::map<std::string, std::uint32_t> names = {
        {"Left", platform::VK_LEFT},      {"Right", platform::VK_RIGHT},  {"Up", platform::VK_UP},
        {"Down", platform::VK_DOWN},      {"PageUp", platform::VK_PRIOR}, {"PageDown", platform::VK_NEXT},
        {"Home", platform::VK_HOME},      {"End", platform::VK_END},      {"Delete", platform::VK_DELETE},
        {"Backspace", platform::VK_BACK}, {"Enter", platform::VK_RETURN}, {"Escape", platform::VK_ESCAPE},
        {"Tab", platform::VK_TAB},        {"Space", platform::VK_SPACE},  {"F4", platform::VK_F4},
    };
    return names;
}

void pressKey(const ScriptStep& step) {
    std::vector<std::uint32_t> modifiers;
    for (std::size_t i = 1; i < step.arguments.size(); ++i) {
        const std::string& m = step.arguments[i];
        modifiers.push_back(m == "shift"  ? platform::VK_SHIFT
                            : m == "ctrl" ? platform::VK_CONTROL
                                          : platform::VK_MENU);
    }
    for (std::uint32_t vk : modifiers)
        platform::injectKey(vk, true);
    std::uint32_t vk = keyNames().at(step.arguments[0]);
    platform::injectKey(vk, true);
    platform::injectKey(vk, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        platform::injectKey(*it, false);
}

// The window scripted input goes to: the thread's active window, else its foreground window.
platform::Hwnd frontWindow() {
    if (platform::Hwnd active = platform::getActiveWindow())
        return active;
    platform::Hwnd foreground = platform::getForegroundWindow();
    bool ours = foreground && platform::getWindowThreadId(foreground) == platform::currentThreadId();
    return ours ? foreground : 0;
}

// A program hidden in the notification area has no window in front: a click on its icon, its
// menu and a wait go on without one.
bool needsFrontWindow(const ScriptStep& step) {
    return step.command != "tray" && step.command != "menu" && step.command != "wait";
}

} // namespace

WindowScriptPlayer::WindowScriptPlayer(std::vector<ScriptStep> steps, std::string program, std::FILE* errors)
    : m_steps(std::move(steps)), m_program(std::move(program)), m_errors(errors) {}

WindowScriptPlayer::~WindowScriptPlayer() {
    if (m_timer)
        platform::killTimer(0, m_timer);
    if (t_player == this)
        t_player = nullptr;
}

void WindowScriptPlayer::start() {
    t_player = this;
    schedule(kStepMs);
}

void WindowScriptPlayer::schedule(std::uint32_t waitMs) {
    if (m_timer)
        platform::killTimer(0, m_timer);
    m_timer = platform::setTimer(0, 0, waitMs, &WindowScriptPlayer::onTimer);
}

void WindowScriptPlayer::onTimer(std::uintptr_t, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    if (t_player && t_player->m_timer == id)
        t_player->step();
}

void WindowScriptPlayer::step() {
    platform::killTimer(0, m_timer);
    m_timer = 0;
    if (finished())
        return;
    const ScriptStep& current = m_steps[m_next];
    platform::Hwnd window = frontWindow();
    if (!window && needsFrontWindow(current)) {
        schedule(kStepMs);
        return;
    }
    if (!playExtra(current, window)) {
        // The step waits for something to open or to be enabled; it is tried again.
        schedule(kStepMs);
        return;
    }
    ++m_next;
    // The last step waits too, so that done() comes after what it injected was handled.
    schedule(play(current, window));
}

std::uint32_t WindowScriptPlayer::play(const ScriptStep& step, platform::Hwnd window) {
    const std::string& c = step.command;
    auto x = [&] { return platform::script::argumentNumber(step, 0); };
    auto y = [&] { return platform::script::argumentNumber(step, 1); };
    // The pointer travels to a press: what lies under it hears it arrive first.
    if (c == "click" || c == "press" || c == "dblclick")
        platform::injectMouseMove(window, x(), y());
    if (c == "click") {
        platform::injectMouseButton(window, platform::MouseButton::Left, true, x(), y());
        platform::injectMouseButton(window, platform::MouseButton::Left, false, x(), y());
    } else if (c == "press" || c == "release") {
        platform::injectMouseButton(window, platform::MouseButton::Left, c == "press", x(), y());
    } else if (c == "move") {
        platform::injectMouseMove(window, x(), y());
    } else if (c == "dblclick") {
        platform::injectDoubleClick(window, platform::MouseButton::Left, x(), y());
    } else if (c == "key") {
        pressKey(step);
    } else if (c == "char") {
        platform::injectChar(std::uint8_t(step.arguments[0][0]));
    } else if (c == "wait") {
        return std::max<std::uint32_t>(std::uint32_t(platform::script::argumentNumber(step, 0)), kStepMs);
    } else if (c == "screenshot" || c == "windowshot") {
        auto written = c == "screenshot" ? platform::screenshotWindow(window, step.arguments[0])
                                         : platform::screenshotWholeWindow(window, step.arguments[0]);
        if (written.isError()) {
            std::fprintf(m_errors, "%s: line %d: %s\n", m_program.c_str(), step.line,
                         written.error().message().c_str());
            m_failed = true;
        }
    } else if (c == "close") {
        platform::postMessage(window, platform::WM_CLOSE, 0, 0);
    }
    // The dialog and notification-area commands played in playExtra.
    return kStepMs;
}
