/*
 * Checks in which order a thread retrieves its messages and how sends between threads wait,
 * answer, time out or fail. Tests of a single queue use a fixture that empties the main thread's
 * queue and creates a window; the cross-thread tests place the receiving window on a second thread
 * and look at return values or the shared log. Several small procedures answer with computed
 * numbers, so the expected result shows that the procedure really ran. The last test makes a range
 * of calls on the handle of a destroyed window.
 */
#include "window_test_support.h"

using namespace windowtest;

namespace {

constexpr std::uint32_t kDouble = WM_USER + 5;
constexpr std::uint32_t kAskBack = WM_USER + 6;
constexpr std::uint32_t kAnswer = WM_USER + 7;

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        drain();
        log().clear();
        m_window = makeWindow();
    }
    void TearDown() override {
        destroyWindow(m_window);
        // Messages posted to the thread rather than to the window outlive the window and would
        // otherwise reach the next test.
        drain();
    }
    Hwnd m_window = 0;
};

// Sent messages are handled inside peekMessage, so they show up in the log but not in the returned
// list.
std::vector<std::uint32_t> retrieveAll() {
    std::vector<std::uint32_t> order;
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        dispatchMessage(msg);
    }
    return order;
}

TEST_F(QueueTest, PostedMessagesArriveInOrderAndSentOnesGoFirst) {
    // Another thread posts two messages and then sends one without waiting; the sent one is handled
    // before either posted one is retrieved.
    std::thread other([&] {
        postMessage(m_window, WM_USER + 1, 1, 0);
        postMessage(m_window, WM_USER + 2, 2, 0);
        sendNotifyMessage(m_window, WM_USER + 10, 10, 0);
    });
    // Joining before the first peek guarantees that all three messages are pending. It cannot
    // deadlock, because sendNotifyMessage does not wait for the window's thread.
    other.join();
    EXPECT_EQ(retrieveAll(), (std::vector<std::uint32_t>{WM_USER + 1, WM_USER + 2}));
    // The sent message was issued last and is still logged first.
    std::vector<Logged> expected{
        {m_window, WM_USER + 10, 10, 0}, {m_window, WM_USER + 1, 1, 0}, {m_window, WM_USER + 2, 2, 0}};
    EXPECT_EQ(log().only({WM_USER + 1, WM_USER + 2, WM_USER + 10}), expected);
}

TEST_F(QueueTest, PeekWithAndWithoutRemovalAndFilters) {
    Hwnd second = makeWindow();
    postMessage(m_window, WM_USER + 1, 0, 0);
    postMessage(second, WM_USER + 2, 0, 0);
    // With handle 0 the message goes to the calling thread itself and belongs to no window.
    postMessage(0, WM_USER + 3, 0, 0);

    Msg msg;
    ASSERT_TRUE(peekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(peekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1) << "PM_NOREMOVE must leave the message queued";

    struct Case {
        Hwnd filter;
        std::uint32_t first, last;
        std::uint32_t expected;
    };
    // Each case removes the message it matches, so the three together leave the queue empty. The
    // first two must skip over the older message of m_window, and a range of 0 to 0 means no limit
    // on message numbers.
    const Case cases[] = {
        {second, 0, 0, WM_USER + 2},                // only that window's messages
        {static_cast<Hwnd>(-1), 0, 0, WM_USER + 3}, // only thread messages
        {0, WM_USER + 1, WM_USER + 1, WM_USER + 1}, // message range
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(peekMessage(&msg, c.filter, c.first, c.last, PM_REMOVE)) << c.expected;
        EXPECT_EQ(msg.message, c.expected);
    }
    EXPECT_FALSE(peekMessage(&msg, 0, 0, 0, PM_REMOVE));
    destroyWindow(second);
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    postMessage(m_window, WM_USER + 1, 0, 0);
    postQuitMessage(7);
    postMessage(m_window, WM_USER + 2, 0, 0);
    struct Step {
        int result;
        std::uint32_t message;
    };
    // The quit request was made between the two posts but is delivered after both. getMessage
    // returns 0 for it, which is what ends a message loop, and the exit code 7 travels in wParam.
    const Step steps[] = {{1, WM_USER + 1}, {1, WM_USER + 2}, {0, WM_QUIT}};
    for (const Step& step : steps) {
        Msg msg;
        EXPECT_EQ(getMessage(&msg, 0, 0, 0), step.result);
        EXPECT_EQ(msg.message, step.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 7u);
        }
    }
    Msg msg;
    EXPECT_FALSE(peekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "WM_QUIT is taken once";
}

LResult doublingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == kDouble)
        return static_cast<LResult>(wParam * 2);
    return defWindowProc(hwnd, message, wParam, lParam);
}

// The main thread only waits here; the loop inside WindowThread runs the procedure, and 21 comes
// back as 42.
TEST(CrossThreadSend, ReturnsTheProcedureResultFromTheWindowThread) {
    WindowThread target(doublingProc);
    EXPECT_EQ(sendMessage(target.hwnd(), kDouble, 21, 0), 42);
    LResult result = 0;
    EXPECT_TRUE(sendMessageTimeout(target.hwnd(), kDouble, 50, 0, 5000, &result));
    EXPECT_EQ(result, 100);
}

// The window of the main thread, which the other thread's window asks back while it is being sent to.
std::atomic<Hwnd> g_mainWindow{0};

// Runs on the second thread while the main thread is still waiting in its own send. The nested
// send blocks this thread until answeringProc returns 41, and adding 1 makes 42, so that result
// needs both procedures to have run.
LResult askingBackProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == kAskBack)
        return sendMessage(g_mainWindow, kAnswer, 0, 0) + 1;
    return defWindowProc(hwnd, message, wParam, lParam);
}

LResult answeringProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == kAnswer)
        return 41;
    return defWindowProc(hwnd, message, wParam, lParam);
}

TEST(CrossThreadSend, SenderServesMessagesSentBackToItWhileWaiting) {
    Hwnd mine = makeWindow(answeringProc);
    // Must be set before kAskBack is sent, because the other thread reads it while handling that
    // message.
    g_mainWindow = mine;
    WindowThread target(askingBackProc);
    // The main thread does not pump: only its waiting send can serve the nested send.
    EXPECT_EQ(sendMessage(target.hwnd(), kAskBack, 0, 0), 42);
    destroyWindow(mine);
}

TEST(CrossThreadSend, TimeoutWhenTheTargetThreadDoesNotPump) {
    // The thread owns a window but stays blocked before its message loop until the destructor lets
    // it start, so nothing can answer within the 100 ms.
    WindowThread target(doublingProc, /*pumpAtOnce=*/false);
    LResult result = -5;
    EXPECT_FALSE(sendMessageTimeout(target.hwnd(), kDouble, 1, 0, 100, &result));
    EXPECT_EQ(lastError(), ERROR_TIMEOUT);
    // A processed message would have stored 2, so the untouched -5 shows that a timeout writes no
    // result.
    EXPECT_EQ(result, -5);
}

TEST(CrossThreadSend, EndsWhenTheTargetThreadEndsWithoutAnswering) {
    std::promise<Hwnd> created;
    std::promise<void> leave;
    // This thread creates a window and then ends without ever running a message loop, so the send
    // can finish only because its target goes away.
    std::thread target([&] {
        created.set_value(makeWindow(doublingProc));
        leave.get_future().wait();
    });
    Hwnd hwnd = created.get_future().get();
    std::thread releaser([&] {
        // Gives the main thread time to enter sendMessage. A send that started after the thread
        // had ended would also return 0, and the waiting case would go untested.
        sleepMs(50);
        leave.set_value();
    });
    // An answer from the procedure would be 8; 0 means that none came.
    EXPECT_EQ(sendMessage(hwnd, kDouble, 4, 0), 0);
    releaser.join();
    target.join();
    EXPECT_FALSE(isWindow(hwnd));
}

TEST(CrossThreadSend, PostToAnotherThreadWakesItsGetMessage) {
    WindowThread target(loggingProc);
    log().clear();
    ASSERT_TRUE(postMessage(target.hwnd(), WM_USER + 20, 3, 4));
    // The target's own loop handles the message; the main thread merely polls the log, whose mutex
    // makes that possible.
    EXPECT_TRUE(pumpUntil([&] { return log().count(target.hwnd(), WM_USER + 20) == 1; }));
}

TEST(DestroyedWindow, EveryCallFailsCleanly) {
    Hwnd hwnd = makeWindow();
    ASSERT_TRUE(destroyWindow(hwnd));
    Rect rect;
    Point point;
    char text[8];
    struct Case {
        const char* call;
        std::function<bool()> fails;
    };
    // Each entry returns true when the call fails as expected. Some results are ambiguous alone:
    // showWindow also returns false for a window that was hidden, and getWindowLong returns 0 for
    // unset user data. The last error checked in the loop settles those.
    const Case cases[] = {
        {"destroyWindow", [&] { return !destroyWindow(hwnd); }},
        {"postMessage", [&] { return !postMessage(hwnd, WM_USER, 0, 0); }},
        {"sendMessage", [&] { return sendMessage(hwnd, WM_USER, 0, 0) == 0; }},
        {"sendMessageTimeout", [&] { return !sendMessageTimeout(hwnd, WM_USER, 0, 0, 10, nullptr); }},
        {"sendNotifyMessage", [&] { return !sendNotifyMessage(hwnd, WM_USER, 0, 0); }},
        {"peekMessage filter",
         [&] {
             Msg msg;
             return !peekMessage(&msg, hwnd, 0, 0, PM_REMOVE);
         }},
        {"getMessage filter",
         [&] {
             Msg msg;
             return getMessage(&msg, hwnd, 0, 0) == -1;
         }},
        {"setWindowText", [&] { return !setWindowText(hwnd, "x"); }},
        {"getWindowText", [&] { return getWindowText(hwnd, text, sizeof text) == 0 && text[0] == 0; }},
        {"getWindowLong", [&] { return getWindowLong(hwnd, GWL_USERDATA) == 0; }},
        {"getWindowRect", [&] { return !getWindowRect(hwnd, &rect); }},
        {"getClientRect", [&] { return !getClientRect(hwnd, &rect); }},
        {"clientToScreen", [&] { return !clientToScreen(hwnd, &point); }},
        {"moveWindow", [&] { return !moveWindow(hwnd, 0, 0, 5, 5, true); }},
        {"showWindow", [&] { return !showWindow(hwnd, SW_SHOW) && !isWindowVisible(hwnd); }},
        {"enableWindow", [&] { return !enableWindow(hwnd, false) && !isWindowEnabled(hwnd); }},
        {"setTimer", [&] { return setTimer(hwnd, 1, 10, nullptr) == 0; }},
        {"invalidateRect", [&] { return !invalidateRect(hwnd, nullptr, true); }},
        {"dispatchMessage",
         [&] {
             return dispatchMessage(Msg{hwnd, WM_USER, 0, 0, 0, {}}) == 0;
         }},
    };
    EXPECT_FALSE(isWindow(hwnd));
    for (const Case& c : cases) {
        // All cases expect the same error code, so one left by the previous case would hide a call
        // that sets none.
        setLastError(0);
        EXPECT_TRUE(c.fails()) << c.call;
        EXPECT_EQ(lastError(), ERROR_INVALID_WINDOW_HANDLE) << c.call;
    }
}

} // namespace
