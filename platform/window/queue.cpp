#include "platform/base/lasterror.h"
#include "platform/time/time.h"
#include "platform/window/display.h"
#include "platform/window/message.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

#include <algorithm>
#include <optional>

namespace platform {

using namespace windowing;

namespace {

constexpr Hwnd kThreadMessagesOnly = static_cast<Hwnd>(-1);

bool pushMessage(const std::shared_ptr<ThreadQueue>& queue, QueuedMessage message, bool front) {
    std::lock_guard lock(queue->mutex);
    // Checked under the same lock that retireQueue holds when it clears the flag and empties the
    // queue, so nothing is added to a queue that no thread will read again.
    if (!queue->alive)
        return false;
    if (front)
        queue->posted.push_front(message);
    else
        queue->posted.push_back(message);
    queue->signalLocked();
    return true;
}

bool postTo(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam, bool front,
            std::shared_ptr<const KeyStates> keys = nullptr, bool textSeparate = false) {
    Msg msg{hwnd, message, wParam, lParam, tickCount(), {}};
    std::shared_ptr<ThreadQueue> queue;
    // Fetched before the state lock below is taken, because a thread's first call of currentQueue
    // takes that lock itself.
    if (!hwnd)
        queue = currentQueue();
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        msg.pt = s.cursorPos;
        if (hwnd) {
            WindowData* window = findOrFailLocked(hwnd);
            if (!window)
                return false;
            queue = window->queue;
        }
    }
    // The window's thread may have ended since the lookup. Its windows are gone then, so the
    // caller gets the same error as for an unknown window.
    if (!pushMessage(queue, QueuedMessage{msg, std::move(keys), textSeparate}, front)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

// Which windows a peek filter accepts.
struct Filter {
    Hwnd hwnd = 0;
    // Collected beforehand, so that accepts can run under a queue lock without needing the state
    // lock to walk parent links.
    std::vector<Hwnd> windows; // the filter window and its descendants

    bool accepts(Hwnd target) const {
        if (hwnd == 0)
            return true;
        if (hwnd == kThreadMessagesOnly)
            return target == 0;
        return std::find(windows.begin(), windows.end(), target) != windows.end();
    }
};

// No value means an unknown filter window, with the last error already set. The two special
// filters leave the window list empty, since accepts decides them without it.
std::optional<Filter> makeFilter(Hwnd hwnd) {
    Filter filter{hwnd, {}};
    if (hwnd == 0 || hwnd == kThreadMessagesOnly)
        return filter;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!findOrFailLocked(hwnd))
        return std::nullopt;
    for (auto& [other, data] : s.windows)
        if (other == hwnd || isDescendantLocked(hwnd, other))
            filter.windows.push_back(other);
    return filter;
}

bool inRange(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Takes the oldest posted message that passes both filters; those skipped keep their place. The
// quit request is a flag and not a queue entry, so it shows only when no posted message matches.
bool takePostedOrQuit(ThreadQueue& queue, const Filter& filter, std::uint32_t first, std::uint32_t last,
                      bool remove, Msg* out) {
    std::lock_guard lock(queue.mutex);
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!filter.accepts(it->msg.hwnd) || !inRange(it->msg.message, first, last))
            continue;
        *out = it->msg;
        if (!remove)
            return true;
        // The thread's key state moves forward only when an input message is really taken, which
        // is how a handler sees the modifiers of its own message. A peek that leaves the message
        // leaves the key state too.
        if (it->keys)
            queue.keys = *it->keys;
        // Remembered for isTextSeparateKey, which is asked about this message after it has left
        // the queue.
        if (it->textSeparate)
            queue.lastTextSeparateKey = it->msg;
        queue.posted.erase(it);
        return true;
    }
    // Quit belongs to no window, so a filter for one window hides it and the request stays
    // pending.
    bool quitVisible = filter.hwnd == 0 || filter.hwnd == kThreadMessagesOnly;
    if (!queue.quit || !quitVisible || !inRange(WM_QUIT, first, last))
        return false;
    *out = Msg{0, WM_QUIT, static_cast<WParam>(queue.quitCode), 0, tickCount(), {}};
    if (remove)
        queue.quit = false;
    return true;
}

// Picks the timer that has been due longest among those the filter accepts; on a tie the earlier
// entry in the list wins.
bool takeTimer(ThreadQueue& queue, const Filter& filter, bool remove, Msg* out) {
    std::lock_guard lock(queue.mutex);
    auto now = Clock::now();
    Timer* due = nullptr;
    for (Timer& timer : queue.timers)
        if (timer.due <= now && filter.accepts(timer.hwnd) && (!due || timer.due < due->due))
            due = &timer;
    if (!due)
        return false;
    *out = Msg{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LParam>(due->proc), tickCount(), {}};
    // The next due time counts from now and not from the missed one, so a late timer doesn't catch
    // up. With a period of 100 ms, a timer taken 250 ms late gives one message and is due again
    // 100 ms from now.
    if (remove)
        due->due = now + std::chrono::milliseconds(due->periodMs);
    return true;
}

// How often a thread with windows on a display wakes to fetch the display's input.
constexpr auto kDisplayPollInterval = std::chrono::milliseconds(5);

// Sleeps until the queue changes after `seen` or the next timer falls due, or briefly while a display
// may have input for the thread.
void waitForChange(ThreadQueue& queue, std::uint64_t seen) {
    Display* d = display();
    // The display is asked before the queue lock is taken, so its code doesn't run under that
    // lock.
    bool poll = d && d->needsPolling();
    std::unique_lock lock(queue.mutex);
    auto now = Clock::now();
    std::optional<Clock::time_point> next;
    if (poll)
        next = now + kDisplayPollInterval;
    for (const Timer& timer : queue.timers)
        if (timer.due > now && (!next || timer.due < *next))
            next = timer.due;
    // Comparing with the counter ends the wait at once if the queue changed after `seen` was read,
    // and sends a spurious wakeup back to sleep.
    auto changed = [&] { return queue.changes != seen; };
    if (next)
        queue.wake.wait_until(lock, *next, changed);
    else
        queue.wake.wait(lock, changed);
}

// A window about to get mouse input outside a capture may set the cursor first.
void offerCursor(const Msg& msg) {
    if (msg.message < WM_MOUSEMOVE || msg.message > WM_MBUTTONDBLCLK || !msg.hwnd)
        return;
    {
        // The lock covers only the capture check. It must be gone before the send, which looks up
        // the window under it and runs the window procedure.
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (s.capture)
            return;
    }
    // The low word is the hit-test code and the high word the mouse message: WM_MOUSEMOVE (0x0200)
    // over HTCLIENT (1) gives 0x02000001.
    sendMessage(msg.hwnd, WM_SETCURSOR, msg.hwnd, static_cast<LParam>(HTCLIENT | (msg.message << 16)));
}

std::uint64_t changesOf(ThreadQueue& queue) {
    std::lock_guard lock(queue.mutex);
    return queue.changes;
}

} // namespace

namespace windowing {

// Carries no key snapshot, so taking the message leaves the thread's key state as the last input
// message set it.
bool postFront(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    return postTo(hwnd, message, wParam, lParam, true);
}

// Copies the key states as they are now; the copy travels with the message and takes effect when
// the message is taken.
bool postInput(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam, const KeyStates& keys,
               bool textSeparate) {
    return postTo(hwnd, message, wParam, lParam, false, std::make_shared<const KeyStates>(keys),
                  textSeparate);
}

// Msg has no field for the flag, so the key is recognized by comparing window, message, parameters
// and time with the last such key this thread removed. The cursor position is not compared.
bool isTextSeparateKey(const Msg& msg) {
    auto queue = currentQueue();
    std::lock_guard lock(queue->mutex);
    const Msg& last = queue->lastTextSeparateKey;
    return last.hwnd == msg.hwnd && last.message == msg.message && last.wParam == msg.wParam &&
           last.lParam == msg.lParam && last.time == msg.time;
}

// Sent messages are left in the queue, because a sender may still be waiting for
// handleSentMessages to answer them.
void forgetWindowInQueue(ThreadQueue& queue, Hwnd hwnd) {
    std::lock_guard lock(queue.mutex);
    std::erase_if(queue.posted, [&](const QueuedMessage& queued) { return queued.msg.hwnd == hwnd; });
    std::erase_if(queue.timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
}

Hwnd windowNeedingPaint(const ThreadQueue& queue, Hwnd filterHwnd) {
    if (filterHwnd == kThreadMessagesOnly)
        return 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [hwnd, window] : s.windows) {
        if (window->queue.get() != &queue || window->update.isEmpty() || !effectivelyVisibleLocked(*window) ||
            !mayPaintLocked(*window))
            continue;
        if (filterHwnd == 0 || hwnd == filterHwnd || isDescendantLocked(filterHwnd, hwnd))
            return hwnd;
    }
    return 0;
}

} // namespace windowing

bool postMessage(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    return postTo(hwnd, message, wParam, lParam, false);
}

bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, WParam wParam, LParam lParam) {
    std::shared_ptr<ThreadQueue> queue;
    Msg msg{0, message, wParam, lParam, tickCount(), {}};
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.queues.find(threadId);
        // The table doesn't keep queues alive, so this yields null for one that is already gone. A
        // thread has an id here only after its first use of currentQueue.
        if (it != s.queues.end())
            queue = it->second.lock();
        msg.pt = s.cursorPos;
    }
    if (!queue || !pushMessage(queue, QueuedMessage{msg, nullptr}, false)) {
        setLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    return true;
}

void postQuitMessage(int exitCode) {
    auto queue = currentQueue();
    std::lock_guard lock(queue->mutex);
    // A flag lets messages already posted be taken first. A second call before the quit is taken
    // only replaces the exit code.
    queue->quit = true;
    queue->quitCode = exitCode;
    queue->signalLocked();
}

bool peekMessage(Msg* out, Hwnd filterHwnd, std::uint32_t first, std::uint32_t last, std::uint32_t options) {
    if (!out) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto queue = currentQueue();
    if (Display* d = display())
        d->pump();
    // Runs before the filter is built, since these handlers can create or destroy windows and the
    // filter should see the result.
    handleSentMessages(*queue);
    auto filter = makeFilter(filterHwnd);
    if (!filter)
        return false;
    bool remove = options & PM_REMOVE;
    if (takePostedOrQuit(*queue, *filter, first, last, remove, out)) {
        // Offered only on removal; otherwise repeated peeks at one message would each send
        // WM_SETCURSOR.
        if (remove)
            offerCursor(*out);
        return true;
    }
    if (inRange(WM_PAINT, first, last)) {
        // WM_PAINT is made up from the window's update box, so there is nothing to remove and the
        // same window is reported until it is validated.
        if (Hwnd hwnd = windowNeedingPaint(*queue, filterHwnd)) {
            *out = Msg{hwnd, WM_PAINT, 0, 0, tickCount(), {}};
            return true;
        }
    }
    return inRange(WM_TIMER, first, last) && takeTimer(*queue, *filter, remove, out);
}

int getMessage(Msg* out, Hwnd filterHwnd, std::uint32_t first, std::uint32_t last) {
    auto queue = currentQueue();
    for (;;) {
        std::uint64_t seen = changesOf(*queue);
        if (peekMessage(out, filterHwnd, first, last, PM_REMOVE))
            return out->message == WM_QUIT ? 0 : 1;
        // peekMessage returns false both for no message and for a failure, so the failures are
        // told apart here. Without this test a bad filter would put the thread to sleep instead of
        // returning -1.
        bool badFilter = filterHwnd != 0 && filterHwnd != kThreadMessagesOnly && !isWindow(filterHwnd);
        if (!out || badFilter)
            return -1;
        waitForChange(*queue, seen);
    }
}

void waitMessage() {
    auto queue = currentQueue();
    std::uint64_t seen = changesOf(*queue);
    Msg msg;
    // PM_NOREMOVE leaves the message for the caller's next getMessage or peekMessage.
    if (peekMessage(&msg, 0, 0, 0, PM_NOREMOVE))
        return;
    waitForChange(*queue, seen);
}

} // namespace platform
