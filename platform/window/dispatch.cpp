/*
 * Brings messages from a thread's queue to the window procedures and gives the default answers.
 * translateMessage turns a key-down into a character message placed at the front of the queue.
 * dispatchMessage runs timer callbacks itself and hands other messages to callWindowProc, which
 * looks the procedure up under the state lock and calls it with the lock released. What a
 * procedure passes on ends in defWindowProc, which may in turn send further messages, move the
 * focus or destroy the window.
 */
#include "platform/base/lasterror.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/syscolor.h"
#include "platform/time/time.h"
#include "platform/window/childwindow.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/state.h"
#include "platform/window/systemmenu_hook.h"
#include "platform/window/window.h"

#include <atomic>
#include <map>
#include <mutex>

namespace platform {

using namespace windowing;

namespace {

// The character a key gives on a US keyboard, 0 for none.
std::uint32_t characterOf(std::uint32_t vk, bool shift, bool ctrl) {
    // Letter key codes equal the capital letters, so Ctrl+C gives 67 - 65 + 1 = 3. Ctrl is tested
    // first and wins over Shift.
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return vk - 'A' + 1;
        return shift ? vk : vk + ('a' - 'A');
    }
    // These keys keep a character while Ctrl is held, so they must come before the Ctrl test
    // below.
    switch (vk) {
    case VK_TAB:
        return '\t';
    case VK_RETURN:
        return ctrl ? '\n' : '\r';
    case VK_BACK:
        return ctrl ? 0x7F : 0x08;
    case VK_ESCAPE:
        return 0x1B;
    case VK_SPACE:
        return ' ';
    }
    // With Ctrl held the remaining keys give no character: Ctrl+5 returns 0 and translateMessage
    // posts nothing.
    if (ctrl)
        return 0;
    // The string is indexed by digit, so Shift+2 picks index 2, the '@'.
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<unsigned char>(")!@#$%^&*("[vk - '0']) : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    }
    return 0;
}

constexpr std::uint32_t SC_KEYMENU = 0xF100;

// Atomic because the handler may be installed on one thread while another runs defWindowProc.
// While it is null, SC_KEYMENU does nothing.
std::atomic<windowing::SystemMenuHandler> g_systemMenu{nullptr};

// Climbs as long as the window has WS_CHILD. A handle that is not a window ends the climb and is
// returned as it is.
Hwnd topLevelOf(Hwnd hwnd) {
    Hwnd topLevel = hwnd;
    while (isWindow(topLevel) && (getWindowLong(topLevel, GWL_STYLE) & WS_CHILD))
        topLevel = getParent(topLevel);
    return topLevel;
}

// Reads the key states kept in the calling thread's queue, so the modifiers belong to the message
// being handled and not to keys pressed since.
bool isDown(std::uint32_t vk) {
    return getKeyState(vk) & 0x8000;
}

// Returns 0 both for a missing window and for a class without a cursor; WM_SETCURSOR treats the
// two alike.
Hcursor classCursorOf(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window ? window->windowClass->cursor : 0;
}

} // namespace

namespace windowing {

void setSystemMenuHandler(SystemMenuHandler handler) {
    g_systemMenu = handler;
}

} // namespace windowing

// True only when a character message was posted. A false result is normal for arrows, function
// keys and key-ups.
bool translateMessage(const Msg& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    std::uint32_t character =
        characterOf(static_cast<std::uint32_t>(msg.wParam), isDown(VK_SHIFT), isDown(VK_CONTROL));
    if (!character)
        return false;
    // Printable characters of a real keyboard come as text input, in its own layout.
    bool printable = character >= 0x20 && character != 0x7F;
    // Control characters skip this test: Enter's 0x0D is posted from here even for a key whose
    // text comes separately.
    if (printable && isTextSeparateKey(msg))
        return false;
    // The character must come next, ahead of input queued after the key-down.
    std::uint32_t message = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The key's lParam is passed on, so the character message carries the same repeat count and
    // Alt bit.
    return postFront(msg.hwnd, message, character, msg.lParam);
}

LResult callWindowProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    WndProc proc = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return 0;
        // Only the pointer is taken under the lock. The procedure may run long or send messages
        // itself, and holding the lock meanwhile would stall other threads that need the state.
        proc = window->proc;
    }
    return proc(hwnd, message, wParam, lParam);
}

// Calls the given procedure without looking up `hwnd`, which suits a replacement procedure that
// passes messages on to the one it replaced.
LResult callWindowProc(WndProc proc, Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (!proc) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return proc(hwnd, message, wParam, lParam);
}

LResult dispatchMessage(const Msg& msg) {
    auto queue = currentQueue();
    // A timer message with lParam 0 has no callback and goes on to the window procedure. One with
    // a callback ends here, even if its timer is no longer live.
    if (msg.message == WM_TIMER && msg.lParam) {
        auto proc = reinterpret_cast<TimerProc>(msg.lParam);
        // Only a callback of a live timer of this thread is ever called.
        if (timerIsLive(*queue, msg.hwnd, msg.wParam, proc))
            proc(msg.hwnd, WM_TIMER, msg.wParam, tickCount());
        return 0;
    }
    if (!msg.hwnd)
        return 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(msg.hwnd);
        if (!window)
            return 0;
        // A window procedure runs on the thread that owns the window's queue, so a message for
        // another thread's window is refused.
        if (window->queue != queue) {
            setLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    // The lock was released above and the window is looked up again inside, so one destroyed in
    // between gives 0.
    return callWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

namespace {

LResult copyText(Hwnd hwnd, WParam size, LParam buffer) {
    if (!buffer || size == 0)
        return 0;
    return copyStoredText(hwnd, reinterpret_cast<char*>(buffer), static_cast<int>(size));
}

// Stores the flag and invalidates nothing; a caller that turns redrawing back on must ask for the
// repaint itself.
bool setRedraw(Hwnd hwnd, bool redraw) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    if (!window)
        return false;
    window->redraw = redraw;
    return true;
}

// The system's colours of a control: window text on the window colour for edits and lists, on the
// button face for the rest; a brush of that colour, kept for the process.
LResult defaultControlColors(std::uint32_t message, WParam dc) {
    int background = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                     : message == WM_CTLCOLORSCROLLBAR                           ? COLOR_SCROLLBAR
                                                                                 : COLOR_BTNFACE;
    auto handle = reinterpret_cast<DcHandle>(dc);
    setTextColor(handle, getSysColor(COLOR_WINDOWTEXT));
    setBkColor(handle, getSysColor(background));
    // Controls of several threads share these brushes, hence the mutex. At most three are made,
    // one for each background above, and a control must not delete the one it gets.
    static std::mutex mutex;
    static std::map<int, GdiHandle> brushes;
    std::lock_guard lock(mutex);
    // The lookup inserts 0 for a new colour, so 0 means not created yet; a failed creation is
    // tried again on the next call.
    GdiHandle& brush = brushes[background];
    if (!brush)
        brush = createSolidBrush(getSysColor(background));
    return reinterpret_cast<LResult>(brush);
}

} // namespace

LResult defWindowProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    // By the Win32 convention 0 here would refuse the creation, so the default has to be 1.
    case WM_NCCREATE:
        return 1;
    case WM_SETTEXT:
        return storeWindowText(hwnd, reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    case WM_GETTEXT:
        return copyText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return storedTextLength(hwnd);
    case WM_SETICON:
        return static_cast<LResult>(exchangeIcon(hwnd, wParam, static_cast<std::uintptr_t>(lParam), true));
    case WM_GETICON:
        return static_cast<LResult>(exchangeIcon(hwnd, wParam, 0, false));
    // windowAtClientPoint passes over children of its own thread that answer HTTRANSPARENT, so a
    // control that lets the pointer through must answer this message itself.
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETREDRAW:
        setRedraw(hwnd, wParam != 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of it: 0xF102 is matched as 0xF100.
        // Closing goes through WM_CLOSE so that the window's procedure can still decline.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(hwnd, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_KEYMENU && g_systemMenu.load())
            g_systemMenu.load()(hwnd);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space: the system menu of the top-level window.
        if (wParam == ' ')
            sendMessage(topLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_CLOSE:
        destroyWindow(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Sent to the top-level window because the key arrives at the focused child. Ctrl+Alt+F4
        // does not get here, since injectKeyboardKey makes it a plain WM_KEYDOWN.
        if (wParam == VK_F4 && (static_cast<std::uint32_t>(lParam) & KF_ALTCONTEXT))
            sendMessage(topLevelOf(hwnd), WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        // Draws nothing, but the begin and end pair marks the window as painted; otherwise
        // WM_PAINT would keep coming.
        endPaint(hwnd, beginPaint(hwnd));
        return 0;
    case WM_ACTIVATE:
        // The low 16 bits hold the WA_ value. Taking the focus matters because keyboard input is
        // routed by the focus of the foreground window's queue.
        if ((wParam & 0xFFFF) != WA_INACTIVE)
            setFocus(hwnd);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return defaultControlColors(message, wParam);
    case WM_SETCURSOR:
        // The low 16 bits of lParam hold the hit-test result. 1 says the cursor has been set; 0
        // leaves the current cursor unchanged.
        if ((lParam & 0xFFFF) == HTCLIENT) {
            if (Hcursor cursor = classCursorOf(hwnd)) {
                setCursor(cursor);
                return 1;
            }
        }
        return 0;
    }
    return 0;
}

} // namespace platform
