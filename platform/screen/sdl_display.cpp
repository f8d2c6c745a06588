// The on-screen display over SDL. Each visible top-level window with a client area gets an SDL
// window of its client size showing its surface; the SDL window's mouse, keyboard, text, close and
// focus events come back as the same input the injection functions produce.
//
// Threads: one mutex guards the table and every SDL call, so the windows of several threads can
// share the one SDL event queue. A thread that pumps sorts the events it fetches to the threads that
// own their windows; each thread turns its own share into input when it next takes messages, with
// the mutex released (activation calls window procedures, which may paint and present).

#include "platform/debuglog/debuglog.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surface.h"
#include "platform/screen/keymap.h"
#include "platform/window/childwindow.h"
#include "platform/window/display.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform::screen {

namespace {

using windowing::Display;

struct ScreenWindow {
    std::uint32_t threadId = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t windowId = 0;
    int width = 0;
    int height = 0;
    std::string title;
};

// What a window looks like to the display at one moment, read without the display's mutex.
struct WindowFacts {
    bool onScreen = false;
    std::uint32_t threadId = 0;
    int width = 0;
    int height = 0;
    Point origin;
    bool frameless = false;
    std::string title;
};

bool isChildWindow(Hwnd hwnd) {
    return getWindowLong(hwnd, GWL_STYLE) & WS_CHILD;
}

Hwnd topLevelOf(Hwnd hwnd) {
    while (hwnd && isChildWindow(hwnd))
        hwnd = getParent(hwnd);
    return hwnd;
}

WindowFacts factsOf(Hwnd hwnd) {
    WindowFacts facts;
    Rect client;
    if (!isWindow(hwnd) || isChildWindow(hwnd) || !isWindowVisible(hwnd) || !getClientRect(hwnd, &client) ||
        client.isEmpty())
        return facts;
    auto style = static_cast<std::uint32_t>(getWindowLong(hwnd, GWL_STYLE));
    char title[256];
    getWindowText(hwnd, title, sizeof title);
    clientToScreen(hwnd, &facts.origin);
    facts.onScreen = true;
    facts.threadId = getWindowThreadId(hwnd);
    facts.width = client.width();
    facts.height = client.height();
    // A plain overlapped window has a caption on screen; a popup only when its style asks for one.
    facts.frameless = (style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME));
    facts.title = title;
    return facts;
}

bool displayWanted() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("ARCUS12_HEADLESS");
    return display && *display && !(headless && std::strcmp(headless, "1") == 0);
}

class SdlDisplay final : public Display {
public:
    void windowChanged(Hwnd hwnd) override {
        if (m_headless.load(std::memory_order_relaxed))
            return;
        WindowFacts facts = factsOf(hwnd);
        std::shared_ptr<Surface> pixels = facts.onScreen ? windowSurface(hwnd) : nullptr;
        std::lock_guard lock(m_mutex);
        if (!facts.onScreen) {
            forgetLocked(hwnd);
            return;
        }
        ScreenWindow* entry = ensureLocked(hwnd, facts);
        if (entry)
            presentLocked(*entry, pixels.get());
    }

    void windowPainted(Hwnd hwnd) override {
        if (m_count.load(std::memory_order_relaxed) == 0)
            return;
        Hwnd top = topLevelOf(hwnd);
        std::shared_ptr<Surface> pixels = windowSurface(top);
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(top);
        if (it != m_windows.end())
            presentLocked(it->second, pixels.get());
    }

    void pump() override {
        if (m_count.load(std::memory_order_relaxed) == 0)
            return;
        std::vector<SDL_Event> mine;
        {
            std::lock_guard lock(m_mutex);
            std::uint32_t self = currentThreadId();
            if (!ownsWindowsLocked(self))
                return;
            sortEventsLocked();
            mine.swap(m_pending[self]);
        }
        deliver(mine);
    }

    bool needsPolling() override {
        if (m_count.load(std::memory_order_relaxed) == 0)
            return false;
        std::lock_guard lock(m_mutex);
        return ownsWindowsLocked(currentThreadId());
    }

private:
    bool ownsWindowsLocked(std::uint32_t threadId) const {
        return std::any_of(m_windows.begin(), m_windows.end(),
                           [&](const auto& entry) { return entry.second.threadId == threadId; });
    }

    bool initLocked() {
        if (m_initialised)
            return true;
        if (m_failed)
            return false;
        // Decided as the first window is shown: without a display (or told to stay headless) SDL is
        // never started.
        if (!displayWanted()) {
            m_failed = true;
            m_headless.store(true, std::memory_order_relaxed);
            return false;
        }
        SDL_SetMainReady();
        // The program keeps its own signal handling; the screen saver may run as usual.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // Once refused, the windows stay off screen for the rest of the process.
            m_failed = true;
            m_headless.store(true, std::memory_order_relaxed);
            outputDebugString(std::string("screen: no display, running headless: ") + SDL_GetError() + "\n");
            return false;
        }
        SDL_StartTextInput();
        m_initialised = true;
        return true;
    }

    void quitLocked() {
        if (!m_initialised)
            return;
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        m_initialised = false;
        m_pending.clear();
    }

    ScreenWindow* ensureLocked(Hwnd hwnd, const WindowFacts& facts) {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) {
            if (!initLocked())
                return nullptr;
            ScreenWindow made;
            if (!createLocked(made, facts))
                return nullptr;
            it = m_windows.emplace(hwnd, made).first;
            m_count.store(static_cast<int>(m_windows.size()), std::memory_order_relaxed);
        }
        ScreenWindow& entry = it->second;
        if (entry.title != facts.title) {
            SDL_SetWindowTitle(entry.window, facts.title.c_str());
            entry.title = facts.title;
        }
        if (entry.width != facts.width || entry.height != facts.height) {
            SDL_SetWindowSize(entry.window, facts.width, facts.height);
            SDL_DestroyTexture(entry.texture);
            entry.texture = SDL_CreateTexture(entry.renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, facts.width, facts.height);
            entry.width = facts.width;
            entry.height = facts.height;
        }
        return &entry;
    }

    static bool createLocked(ScreenWindow& made, const WindowFacts& facts) {
        std::uint32_t flags = SDL_WINDOW_SHOWN | (facts.frameless ? SDL_WINDOW_BORDERLESS : 0);
        made.window = SDL_CreateWindow(facts.title.c_str(), facts.origin.x, facts.origin.y, facts.width,
                                       facts.height, flags);
        // Software rendering: the pixels reach the screen exactly as painted, on any display.
        made.renderer = made.window ? SDL_CreateRenderer(made.window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        made.texture = made.renderer
                           ? SDL_CreateTexture(made.renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, facts.width, facts.height)
                           : nullptr;
        if (!made.texture) {
            outputDebugString(std::string("screen: cannot show a window: ") + SDL_GetError() + "\n");
            destroy(made);
            return false;
        }
        made.threadId = facts.threadId;
        made.windowId = SDL_GetWindowID(made.window);
        made.width = facts.width;
        made.height = facts.height;
        made.title = facts.title;
        return true;
    }

    static void destroy(ScreenWindow& entry) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        if (entry.renderer)
            SDL_DestroyRenderer(entry.renderer);
        if (entry.window)
            SDL_DestroyWindow(entry.window);
        entry = ScreenWindow{};
    }

    void forgetLocked(Hwnd hwnd) {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        std::uint32_t threadId = it->second.threadId;
        destroy(it->second);
        m_windows.erase(it);
        if (!ownsWindowsLocked(threadId))
            m_pending.erase(threadId);
        m_count.store(static_cast<int>(m_windows.size()), std::memory_order_relaxed);
        // Nothing left to show: the display connection goes until a window needs it again.
        if (m_windows.empty())
            quitLocked();
    }

    static void presentLocked(ScreenWindow& entry, const Surface* pixels) {
        if (!entry.texture)
            return;
        SDL_SetRenderDrawColor(entry.renderer, 0, 0, 0, 255);
        SDL_RenderClear(entry.renderer);
        if (pixels) {
            // The surface may lag a resize by a paint: show what both have.
            SDL_Rect part{0, 0, std::min(entry.width, pixels->width()),
                          std::min(entry.height, pixels->height())};
            pixels->beginPixelAccess();
            int pitch = pixels->height() > 1
                            ? static_cast<int>(reinterpret_cast<const char*>(pixels->row(1)) -
                                               reinterpret_cast<const char*>(pixels->row(0)))
                            : pixels->width() * 4;
            SDL_UpdateTexture(entry.texture, &part, pixels->row(0), pitch);
            SDL_RenderCopy(entry.renderer, entry.texture, &part, &part);
        }
        SDL_RenderPresent(entry.renderer);
    }

    // Fetches every waiting SDL event and files it under the thread owning its window.
    void sortEventsLocked() {
        SDL_PumpEvents();
        SDL_Event events[64];
        int count = 0;
        while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
            for (int i = 0; i < count; ++i) {
                Hwnd hwnd = hwndOfLocked(windowIdOf(events[i]));
                if (!hwnd)
                    continue;
                m_pending[m_windows[hwnd].threadId].push_back(events[i]);
            }
        }
    }

    static std::uint32_t windowIdOf(const SDL_Event& event) {
        switch (event.type) {
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_TEXTINPUT:
            return event.text.windowID;
        case SDL_WINDOWEVENT:
            return event.window.windowID;
        }
        return 0;
    }

    Hwnd hwndOfLocked(std::uint32_t windowId) const {
        if (!windowId)
            return 0;
        for (const auto& [hwnd, entry] : m_windows)
            if (entry.windowId == windowId)
                return hwnd;
        return 0;
    }

    Hwnd hwndOf(std::uint32_t windowId) {
        std::lock_guard lock(m_mutex);
        return hwndOfLocked(windowId);
    }

    // Runs on the owning thread without the mutex.
    void deliver(const std::vector<SDL_Event>& events) {
        Hwnd lostFocus = 0;
        bool gainedFocus = false;
        for (const SDL_Event& event : events) {
            Hwnd hwnd = hwndOf(windowIdOf(event));
            if (!hwnd)
                continue;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                lostFocus = hwnd;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                gainedFocus = true;
            deliverOne(hwnd, event);
        }
        // Focus passing between two of our windows is one activation change, not two.
        if (lostFocus && !gainedFocus)
            deactivate(lostFocus);
    }

    void deliverOne(Hwnd hwnd, const SDL_Event& event) {
        switch (event.type) {
        case SDL_MOUSEMOTION:
            deliverMouseMove(hwnd, event.motion);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            deliverButton(hwnd, event.button);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            deliverKey(event.key);
            return;
        case SDL_TEXTINPUT:
            deliverText(event.text);
            return;
        case SDL_WINDOWEVENT:
            deliverWindowEvent(hwnd, event.window);
            return;
        }
    }

    static void deliverMouseMove(Hwnd hwnd, const SDL_MouseMotionEvent& motion) {
        Point point{motion.x, motion.y};
        Hwnd target = windowing::windowAtClientPoint(hwnd, &point);
        if (target)
            injectMouseMove(target, point.x, point.y);
    }

    static void deliverButton(Hwnd hwnd, const SDL_MouseButtonEvent& button) {
        MouseButton which = MouseButton::Left;
        if (button.button == SDL_BUTTON_RIGHT)
            which = MouseButton::Right;
        else if (button.button == SDL_BUTTON_MIDDLE)
            which = MouseButton::Middle;
        else if (button.button != SDL_BUTTON_LEFT)
            return;
        Point point{button.x, button.y};
        Hwnd target = windowing::windowAtClientPoint(hwnd, &point);
        if (!target)
            return;
        bool down = button.type == SDL_MOUSEBUTTONDOWN;
        // Every second press in quick succession is a double click, for windows whose class wants them.
        bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0 &&
                           (windowing::classStyleOf(target) & CS_DBLCLKS);
        if (doubleClick)
            injectDoubleClick(target, which, point.x, point.y);
        else
            injectMouseButton(target, which, down, point.x, point.y);
    }

    void deliverKey(const SDL_KeyboardEvent& key) {
        std::uint32_t vk = virtualKeyOf(key.keysym.sym);
        if (!vk)
            return;
        bool down = key.type == SDL_KEYDOWN;
        {
            std::lock_guard lock(m_mutex);
            if (down)
                m_keysDown.insert(vk);
            else
                m_keysDown.erase(vk);
        }
        // With Ctrl or Alt held the characters are the key's own (Ctrl+A, Alt+F); otherwise the
        // text input brings them in the keyboard's layout.
        bool textSeparate = !(key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) && vk != VK_CONTROL && vk != VK_MENU;
        windowing::injectKeyboardKey(vk, down, textSeparate);
    }

    static void deliverText(const SDL_TextInputEvent& text) {
        if ((getAsyncKeyState(VK_CONTROL) | getAsyncKeyState(VK_MENU)) & 0x8000)
            return;
        for (std::uint8_t character : ansiCharactersOf(text.text))
            injectChar(character);
    }

    void deliverWindowEvent(Hwnd hwnd, const SDL_WindowEvent& window) {
        switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The frame's close button and minimise button are system commands, as the system's
            // caption buttons are.
            postMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            postMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A disabled window (the owner of a modal dialog) does not take the activation.
            if (isWindowEnabled(hwnd) && getForegroundWindow() != hwnd)
                setForegroundWindow(hwnd);
            return;
        case SDL_WINDOWEVENT_EXPOSED: {
            std::shared_ptr<Surface> pixels = windowSurface(hwnd);
            std::lock_guard lock(m_mutex);
            auto it = m_windows.find(hwnd);
            if (it != m_windows.end())
                presentLocked(it->second, pixels.get());
            return;
        }
        }
    }

    void deactivate(Hwnd hwnd) {
        // Keys held as the focus left never come up here: release them, or Alt would stick.
        std::set<std::uint32_t> held;
        {
            std::lock_guard lock(m_mutex);
            held.swap(m_keysDown);
        }
        for (std::uint32_t vk : held)
            windowing::injectKeyboardKey(vk, false, false);
        if (getActiveWindow() == hwnd)
            setActiveWindow(0);
    }

    std::mutex m_mutex;
    bool m_initialised = false;
    bool m_failed = false;
    std::map<Hwnd, ScreenWindow> m_windows;
    std::map<std::uint32_t, std::vector<SDL_Event>> m_pending; // by owning thread
    std::set<std::uint32_t> m_keysDown;                        // pressed on the display, not yet released
    std::atomic<int> m_count{0};
    std::atomic<bool> m_headless{false}; // settled for good: nothing goes on screen // m_windows.size(), read
                                         // without the mutex
};

// Installed as the library loads; whether windows appear on a display is settled when the first
// one is shown.
const bool installed = [] {
    windowing::setDisplay(new SdlDisplay);
    return true;
}();

} // namespace

} // namespace platform::screen
