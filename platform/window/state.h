#pragma once

// Internal: the process-wide window table and the per-thread queues.
//
// Locking: State::mutex guards the class and window tables, the per-thread active and focus windows
// and the input state. Each ThreadQueue has its own mutex for its messages and timers. A thread may
// take a queue mutex while holding State::mutex, never the other way round, and no lock is held while
// a window procedure or timer callback runs.

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::windowing {

using Clock = std::chrono::steady_clock;

struct ThreadQueue;

// A message sent to a window of another thread, waiting in that thread's queue.
struct SentMessage {
    Hwnd hwnd = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::vector<std::uint8_t> payload;   // when set, lParam points here while the procedure runs
    std::shared_ptr<ThreadQueue> sender; // null: nobody waits for the result
    std::function<void()> task;          // when set, run on the receiving thread instead of a procedure
    // Written by the receiving thread under sender->mutex.
    LResult result = 0;
    bool done = false;
};

struct Timer {
    Hwnd hwnd = 0;
    std::uintptr_t id = 0;
    std::uint32_t periodMs = 0;
    TimerProc proc = nullptr;
    Clock::time_point due;
};

// Key states: bit 7 down, bit 0 toggled.
using KeyStates = std::array<std::uint8_t, 256>;

// A posted message; input carries the key states of the moment it happened, which become the
// receiving thread's key states when it takes the message.
struct QueuedMessage {
    Msg msg;
    std::shared_ptr<const KeyStates> keys;
    // A key-down from a real keyboard whose printable characters arrive as WM_CHAR of their own (the
    // display's text input, which knows the keyboard layout); translateMessage adds only control
    // characters for it.
    bool textSeparate = false;
};

struct ThreadQueue {
    std::uint32_t threadId = 0;

    // Guarded by mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QueuedMessage> posted;
    KeyStates keys{};          // as of the last input message taken
    Msg lastTextSeparateKey{}; // the last key-down taken that was marked textSeparate
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    std::uint64_t changes = 0; // bumped with every event a waiting thread must look at

    // Guarded by State::mutex.
    Hwnd active = 0;
    Hwnd focus = 0;

    // Bumps `changes` and wakes the thread; the caller holds `mutex`.
    void signalLocked() {
        ++changes;
        wake.notify_all();
    }
    void signal() {
        std::lock_guard lock(mutex);
        signalLocked();
    }
};

struct ClassData {
    std::string name;
    WndProc proc = nullptr;
    std::uint32_t style = 0;
    Hcursor cursor = 0;
    int windowExtra = 0; // bytes of window memory each window of the class gets
    std::uint16_t atom = 0;
    int windowCount = 0;
};

struct WindowData {
    Hwnd hwnd = 0;
    std::shared_ptr<ClassData> windowClass;
    WndProc proc = nullptr; // the class's, until a subclass replaces it (GWLP_WNDPROC)
    std::shared_ptr<ThreadQueue> queue;
    std::string text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Hwnd parent = 0; // child windows
    Hwnd owner = 0;  // top-level windows
    std::vector<Hwnd> children;
    Rect rect; // parent client coordinates for children, screen coordinates otherwise
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    std::intptr_t userData = 0;
    Rect update; // bounding box of the invalid part, client coordinates
    bool eraseUpdate = false;
    // The control id of a child window (GWLP_ID).
    std::uintptr_t id = 0;
    // Window memory: the class's windowExtra bytes.
    std::vector<std::uint8_t> extra;
    // WM_SETREDRAW.
    bool redraw = true;
    // WM_SETICON: the big and the small icon.
    std::uintptr_t icons[2] = {};

    bool isChild() const { return parent != 0; }
};

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

struct State {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<ClassData>> classes; // by lower-case name
    std::map<Hwnd, std::shared_ptr<WindowData>> windows;       // ordered by creation
    std::map<std::uint32_t, std::weak_ptr<ThreadQueue>> queues;
    Hwnd nextHwnd = 0x10010;
    std::uint16_t nextAtom = 0xC000;
    std::uint32_t nextThreadId = 1;
    // Thread timer ids stay clear of the small event numbers callers pass to setTimer, so that passing
    // one never replaces another timer by accident.
    std::uintptr_t nextTimerId = 0x7FFE0000;

    Hwnd foreground = 0;
    Hwnd capture = 0;
    KeyStates keys{}; // as the input happens
    Point cursorPos;
    Hcursor cursor = IDC_ARROW;
    // lockWindowUpdate: this window and its children do not paint.
    Hwnd updateLock = 0;
};

State& state();
// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> currentQueue();

// Lookups under State::mutex (the caller holds it).
std::shared_ptr<ClassData> findClassLocked(const std::string& name);
WindowData* findLocked(Hwnd);
// As findLocked, setting ERROR_INVALID_WINDOW_HANDLE when the window does not exist.
WindowData* findOrFailLocked(Hwnd);
// As findOrFailLocked, and also null, with `otherThreadError` set, for a window of another thread
// than `queue`'s: what only the window's own thread may change.
WindowData* findOwnLocked(Hwnd, const ThreadQueue& queue, std::uint32_t otherThreadError);
Hwnd topLevelOfLocked(Hwnd);
bool isDescendantLocked(Hwnd ancestor, Hwnd window);
// Frame sizes of a window style: the distance of the client area from each window edge.
Rect frameOf(std::uint32_t style, std::uint32_t exStyle = 0);
// Screen position of the window's client origin.
Point clientOriginLocked(const WindowData&);
bool effectivelyVisibleLocked(const WindowData&);
// (0, 0, client width, client height).
Rect clientRectLocked(const WindowData&);

// Queues a sent message for another thread's window; false when that thread has ended.
bool enqueueSent(const std::shared_ptr<ThreadQueue>& target, std::shared_ptr<SentMessage>);
// Sends and waits (handling messages sent to the caller meanwhile); false on timeout.
bool sendAndWait(Hwnd, std::uint32_t message, WParam, LParam, std::vector<std::uint8_t> payload,
                 std::uint32_t timeoutMs, LResult* result);
// Sends without waiting; payload as for sendAndWait.
bool sendNotify(Hwnd, std::uint32_t message, WParam, LParam, std::vector<std::uint8_t> payload);
// Runs `task` on the queue's thread when it next takes messages; at once for the calling thread.
bool runOnThread(const std::shared_ptr<ThreadQueue>&, std::function<void()> task);
// Runs every message waiting in the calling thread's sent list.
void handleSentMessages(ThreadQueue&);
// Puts a message at the front of the window's queue (translateMessage's characters).
bool postFront(Hwnd, std::uint32_t message, WParam, LParam);
// Posts input with the key states of its moment.
bool postInput(Hwnd, std::uint32_t message, WParam, LParam, const KeyStates&, bool textSeparate = false);
// As injectKey; `textSeparate` marks a key whose printable characters come as text input.
bool injectKeyboardKey(std::uint32_t virtualKey, bool down, bool textSeparate);
// Whether `msg` is the last key-down this thread took whose characters come as text input.
bool isTextSeparateKey(const Msg&);
// The deepest visible, enabled child of a top-level window at a client point of it, the window
// itself when no child is there; the point comes back in the found window's client coordinates.
Hwnd windowAtClientPoint(Hwnd topLevel, Point* point);
// The class style (CS_*) of a window, 0 for a bad window.
std::uint32_t classStyleOf(Hwnd);
// Whether the calling thread still has this timer (a WM_TIMER may outlive killTimer).
bool timerIsLive(ThreadQueue&, Hwnd, std::uintptr_t id, TimerProc);
// Removes what a destroyed window left in its queue.
void forgetWindowInQueue(ThreadQueue&, Hwnd);
// After `hwnd` stops being able to stay active (hidden, destroyed): activates its owner when that is
// visible and enabled, else nothing. Calling thread only.
void handOffActivation(Hwnd);
// Copies a string the window holds (`field` picks it) into a caller's buffer of `size` characters,
// cut to fit; the characters copied come back, 0 with the last error set for a bad buffer or window.
int copyWindowString(Hwnd, char* buffer, int size, const std::string& (*field)(const WindowData&));
// The text the window holds (defWindowProc's WM_GETTEXT and WM_GETTEXTLENGTH).
int copyStoredText(Hwnd, char* buffer, int size);
int storedTextLength(Hwnd);
// Stores the window text (defWindowProc's WM_SETTEXT).
bool storeWindowText(Hwnd, const char* text);
// defWindowProc's WM_SETICON (returns the icon replaced) and WM_GETICON.
std::uintptr_t exchangeIcon(Hwnd, WParam which, std::uintptr_t icon, bool set);
// Whether the window may paint now: not under an update lock, redraw on, for it and its ancestors.
bool mayPaintLocked(const WindowData&);
// Paint: the window of this thread that should get WM_PAINT next, or 0.
Hwnd windowNeedingPaint(const ThreadQueue&, Hwnd filter);

} // namespace platform::windowing
