/*
 * Plays a list of script steps into a running modal dialog, driven by a timer. start() arms the
 * timer, each tick plays one step through play(), and the delay that play() returns arms the next
 * tick, until no steps are left. Between ticks control goes back to the message loop, which is
 * what lets the dialog react to the injected input. A failed screenshot is recorded in m_failed
 * and does not stop the script.
 */
#include "tools/kzgallery/script.h"

#include "kztools/inc/kzmodaldialog.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// The smallest pause between steps: lets the loop handle what the last step posted.
constexpr uint32_t kStepMs = 10;

const std::map<std::string, uint32_t>& keyNames() {
    static const std::map<std::string, uint32_t> names = {
        {"Left", platform::VK_LEFT},      {"Right", platform::VK_RIGHT},  {"Up", platform::VK_UP},
        {"Down", platform::VK_DOWN},      {"PageUp", platform::VK_PRIOR}, {"PageDown", platform::VK_NEXT},
        {"Home", platform::VK_HOME},      {"End", platform::VK_END},      {"Delete", platform::VK_DELETE},
        {"Backspace", platform::VK_BACK}, {"Enter", platform::VK_RETURN}, {"Escape", platform::VK_ESCAPE},
        {"Tab", platform::VK_TAB},        {"Space", platform::VK_SPACE},  {"F4", platform::VK_F4},
    };
    return names;
}

} // namespace

// Takes its own reference on the timer, which the destructor gives back.
ScriptPlayer::ScriptPlayer(KzModalDialog& dialog, std::vector<ScriptStep> steps, std::FILE* errors)
    : m_dialog(dialog), m_steps(std::move(steps)), m_timer(new KzTimer), m_errors(errors) {
    m_timer->retain();
    m_timer->setListener(this, 1);
}

ScriptPlayer::~ScriptPlayer() {
    // Stopped first so that no tick reaches a destroyed listener. release() only drops the
    // reference, so the timer is deleted here, and only if nobody else holds one.
    m_timer->stopTimer();
    m_timer->release();
    if (m_timer->isUnreferenced())
        delete m_timer;
}

void ScriptPlayer::start() {
    m_timer->startTimer(kStepMs, false);
}

void ScriptPlayer::onTimer(int32_t) {
    if (m_next >= m_steps.size())
        return;
    // m_next moves on before play() runs, so a tick arriving during a step would not repeat it.
    uint32_t wait = play(m_steps[m_next++]);
    if (m_next < m_steps.size())
        m_timer->startTimer(wait, false);
}

// Modifiers go down in script order and up in reverse: "ctrl shift" releases shift, then ctrl. Any
// word other than shift or ctrl counts as alt.
void ScriptPlayer::key(const ScriptStep& step) {
    std::vector<uint32_t> modifiers;
    for (std::size_t i = 1; i < step.arguments.size(); ++i) {
        const std::string& m = step.arguments[i];
        modifiers.push_back(m == "shift"  ? platform::VK_SHIFT
                            : m == "ctrl" ? platform::VK_CONTROL
                                          : platform::VK_MENU);
    }
    for (uint32_t vk : modifiers)
        platform::injectKey(vk, true);
    // at() throws on a name missing from the table, so steps must carry only listed key names.
    uint32_t vk = keyNames().at(step.arguments[0]);
    platform::injectKey(vk, true);
    platform::injectKey(vk, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        platform::injectKey(*it, false);
}

uint32_t ScriptPlayer::play(const ScriptStep& step) {
    platform::Hwnd window = m_dialog.window();
    const std::string& c = step.command;
    const auto& a = step.arguments;
    // Evaluated only when called, so commands without coordinates never have their arguments read
    // as numbers.
    auto x = [&] { return platform::script::argumentNumber(step, 0); };
    auto y = [&] { return platform::script::argumentNumber(step, 1); };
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
        key(step);
    } else if (c == "char") {
        // Sends only the first byte. The cast keeps values from 0x80 up from turning negative.
        platform::injectChar(uint8_t(a[0][0]));
    } else if (c == "wait") {
        // Short waits are raised to the minimum: 3 becomes 10, while 250 stays.
        return std::max<uint32_t>(uint32_t(platform::script::argumentNumber(step, 0)), kStepMs);
    } else if (c == "screenshot") {
        auto written = platform::screenshotWindow(window, a[0]);
        if (written.isError()) {
            std::fprintf(m_errors, "kzgallery: line %d: %s\n", step.line, written.error().message().c_str());
            m_failed = true;
        }
    } else if (c == "close") {
        // Posted rather than sent, so the dialog closes from its own loop after this step has
        // returned.
        platform::postMessage(window, platform::WM_CLOSE, 0, 0);
    }
    return kStepMs;
}
