/*
 * Moves a message to the window's thread and its answer back. The sender puts a shared SentMessage
 * in the target queue; the target's thread takes it out in handleSentMessages, runs the window
 * procedure, stores the result under the sender's queue lock and wakes the sender. While it waits,
 * the sender serves its own sent messages. Notifications and thread tasks use the same list but
 * have no sender to answer.
 */
#include "platform/base/lasterror.h"
#include "platform/window/message.h"
#include "platform/window/state.h"

// Sent messages: a direct call on the window's own thread, otherwise a request queued for the
// window's thread, optionally waited for.

namespace platform {

using namespace windowing;

namespace {

std::shared_ptr<ThreadQueue> queueOfWindow(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window ? window->queue : nullptr;
}

// The payload moves into the message, so the data lives as long as the message does, even if the
// sender gave up waiting.
std::shared_ptr<SentMessage> makeSentMessage(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                                             std::vector<std::uint8_t> payload) {
    auto message = std::make_shared<SentMessage>();
    message->hwnd = hwnd;
    message->message = msg;
    message->wParam = wParam;
    message->lParam = lParam;
    message->payload = std::move(payload);
    return message;
}

// A payload replaces lParam with a pointer into the message itself, so a handler must not keep it
// after returning.
LParam effectiveLParam(const SentMessage& message) {
    return message.payload.empty() ? message.lParam : reinterpret_cast<LParam>(message.payload.data());
}

} // namespace

namespace windowing {

bool enqueueSent(const std::shared_ptr<ThreadQueue>& target, std::shared_ptr<SentMessage> message) {
    std::lock_guard lock(target->mutex);
    // Once retireQueue has emptied the list nobody would answer, and a sender with no time limit
    // would wait forever. Refusing here prevents that.
    if (!target->alive)
        return false;
    target->sent.push_back(std::move(message));
    target->signalLocked();
    return true;
}

void handleSentMessages(ThreadQueue& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> message;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty())
                return;
            // Taken out before the call and run without the lock, because the procedure may send,
            // post or peek. A nested call then goes on with the rest of the list and doesn't run
            // this message twice.
            message = queue.sent.front();
            queue.sent.pop_front();
        }
        if (message->task) {
            message->task();
            continue;
        }
        LResult result =
            callWindowProc(message->hwnd, message->message, message->wParam, effectiveLParam(*message));
        if (!message->sender)
            continue;
        // This is the mutex the sender holds while it tests `done`, so it can't miss the wakeup or
        // see `done` without the result. If the sender has timed out, the result is simply never
        // read.
        std::lock_guard lock(message->sender->mutex);
        message->result = result;
        message->done = true;
        message->sender->signalLocked();
    }
}

bool sendAndWait(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 std::vector<std::uint8_t> payload, std::uint32_t timeoutMs, LResult* result) {
    auto self = currentQueue();
    auto target = queueOfWindow(hwnd);
    if (!target)
        return false;
    auto message = makeSentMessage(hwnd, msg, wParam, lParam, std::move(payload));
    // On the window's own thread the procedure runs right here, and the timeout has no effect.
    if (target == self) {
        LResult value = callWindowProc(hwnd, msg, wParam, effectiveLParam(*message));
        if (result)
            *result = value;
        return true;
    }
    // Set before queuing, since the target may handle the message as soon as it is in the list.
    message->sender = self;
    if (!enqueueSent(target, message)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Fixed once, so other wakeups don't restart the time: with 100 ms allowed and a wakeup after
    // 40 ms, 60 ms remain.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(self->mutex);
    while (!message->done) {
        // Whoever we wait for may be sending to us; serve it so that neither side blocks forever.
        if (!self->sent.empty()) {
            // handleSentMessages locks this mutex itself, and the procedures it runs may need it
            // too.
            lock.unlock();
            handleSentMessages(*self);
            lock.lock();
            continue;
        }
        if (timeoutMs == kInfinite) {
            // A wakeup may mean an answer, a message to serve or an unrelated change, so the loop
            // tests again. A timeout counts only if neither of the first two came with it.
            self->wake.wait(lock);
        } else if (self->wake.wait_until(lock, deadline) == std::cv_status::timeout && !message->done &&
                   self->sent.empty()) {
            setLastError(ERROR_TIMEOUT);
            return false;
        }
    }
    // A target thread that ends also sets `done`, so the call returns true in that case as well.
    if (result)
        *result = message->result;
    return true;
}

// No sender is recorded, so the result is dropped. Data for another thread belongs in the payload,
// because the caller goes on before the handler runs.
bool sendNotify(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                std::vector<std::uint8_t> payload) {
    auto target = queueOfWindow(hwnd);
    if (!target)
        return false;
    auto message = makeSentMessage(hwnd, msg, wParam, lParam, std::move(payload));
    if (target == currentQueue()) {
        callWindowProc(hwnd, msg, wParam, effectiveLParam(*message));
        return true;
    }
    if (!enqueueSent(target, message)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

// For another thread, true means queued and not yet run. The task is dropped if that thread ends
// first.
bool runOnThread(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> task) {
    if (queue == currentQueue()) {
        task();
        return true;
    }
    auto message = std::make_shared<SentMessage>();
    message->task = std::move(task);
    return enqueueSent(queue, message);
}

} // namespace windowing

LResult sendMessage(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    // On failure `result` is not written, so the 0 it starts with is returned.
    sendAndWait(hwnd, message, wParam, lParam, {}, kInfinite, &result);
    return result;
}

bool sendMessageTimeout(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam,
                        std::uint32_t timeoutMs, LResult* result) {
    return sendAndWait(hwnd, message, wParam, lParam, {}, timeoutMs, result);
}

bool sendNotifyMessage(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    return sendNotify(hwnd, message, wParam, lParam, {});
}

} // namespace platform
