/*
 * Checks timers with and without a window: their ids, their delivery as WM_TIMER, and how they are
 * stopped or replaced. Two callbacks record into separate lists, which tells a test whose timer
 * ran. Callbacks run only when the thread dispatches its messages, so tests pump until a list has
 * grown, and the lists need no lock.
 */
#include "window_test_support.h"

#include <map>

using namespace windowtest;

namespace {

struct TimerCall {
    Hwnd hwnd;
    std::uint32_t message;
    std::uintptr_t id;
};

std::vector<TimerCall> g_callsA;
std::vector<TimerCall> g_callsB;

void timerA(Hwnd hwnd, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
    g_callsA.push_back({hwnd, message, id});
}
void timerB(Hwnd hwnd, std::uint32_t message, std::uintptr_t id, std::uint32_t) {
    g_callsB.push_back({hwnd, message, id});
}

// The fixture stops no timers, so each test has to kill the thread timers it starts; a survivor
// would keep adding to the lists of later tests.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        drain();
        g_callsA.clear();
        g_callsB.clear();
        log().clear();
    }
};

TEST_F(TimerTest, TwoThreadTimersReachTheirOwnCallbacksThroughTheQueue) {
    // Without a window setTimer picks the id itself, and the returned value is the only way to
    // stop the timer.
    std::uintptr_t a = setTimer(0, 0, 10, timerA);
    std::uintptr_t b = setTimer(0, 0, 15, timerB);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Nothing fires unless the thread takes its messages.
    sleepMs(40);
    EXPECT_TRUE(g_callsA.empty());
    // Waiting for two calls of each callback shows that a timer repeats.
    ASSERT_TRUE(pumpUntil([] { return g_callsA.size() >= 2 && g_callsB.size() >= 2; }));
    for (const TimerCall& call : g_callsA) {
        EXPECT_EQ(call.hwnd, 0u);
        EXPECT_EQ(call.message, WM_TIMER);
        EXPECT_EQ(call.id, a);
    }
    for (const TimerCall& call : g_callsB)
        EXPECT_EQ(call.id, b);
    EXPECT_TRUE(killTimer(0, a));
    EXPECT_TRUE(killTimer(0, b));
}

TEST_F(TimerTest, KillTimerStopsOnlyThatTimer) {
    std::uintptr_t a = setTimer(0, 0, 10, timerA);
    std::uintptr_t b = setTimer(0, 0, 10, timerB);
    ASSERT_TRUE(pumpUntil([] { return !g_callsA.empty(); }));
    ASSERT_TRUE(killTimer(0, a));
    std::size_t firedA = g_callsA.size();
    std::size_t firedB = g_callsB.size();
    // Both timers have the same 10 ms period, so three more calls of b give a wrongly surviving a
    // ample time to show up.
    ASSERT_TRUE(pumpUntil([&] { return g_callsB.size() >= firedB + 3; }));
    EXPECT_EQ(g_callsA.size(), firedA);
    EXPECT_FALSE(killTimer(0, a)) << "a killed timer is gone";
    EXPECT_TRUE(killTimer(0, b));
}

TEST_F(TimerTest, RetrievedTimerMessageOfAKilledTimerCallsNothing) {
    std::uintptr_t a = setTimer(0, 0, 10, timerA);
    Msg msg;
    ASSERT_EQ(getMessage(&msg, 0, 0, 0), 1);
    ASSERT_EQ(msg.message, WM_TIMER);
    // The kill falls between retrieval and dispatch: the message still names the timer, yet its
    // callback must not run.
    killTimer(0, a);
    dispatchMessage(msg);
    EXPECT_TRUE(g_callsA.empty());
}

// An event number that names no running thread timer is not used as the id, so both calls get new
// ones.
TEST_F(TimerTest, SmallEventNumbersDoNotReplaceOtherThreadTimers) {
    // Two timers started with the same event number, as two toolkit timers with one code would.
    std::uintptr_t a = setTimer(0, 1, 10, timerA);
    std::uintptr_t b = setTimer(0, 1, 10, timerB);
    EXPECT_NE(a, b);
    ASSERT_TRUE(pumpUntil([] { return !g_callsA.empty() && !g_callsB.empty(); }));
    killTimer(0, a);
    killTimer(0, b);
}

TEST_F(TimerTest, SettingAThreadTimerAgainReplacesIt) {
    std::uintptr_t a = setTimer(0, 0, 10, timerA);
    // Passing an id that setTimer returned earlier reuses that timer: the id stays and timerB
    // takes over before anything was dispatched.
    EXPECT_EQ(setTimer(0, a, 10, timerB), a);
    ASSERT_TRUE(pumpUntil([] { return !g_callsB.empty(); }));
    EXPECT_TRUE(g_callsA.empty());
    killTimer(0, a);
}

TEST_F(TimerTest, WindowTimerPostsToTheWindowAfterOtherMessages) {
    Hwnd hwnd = makeWindow();
    // A window timer keeps the number its caller chose, unlike a thread timer.
    EXPECT_EQ(setTimer(hwnd, 5, 10, nullptr), 5u);
    sleepMs(30); // the timer is due; it still waits behind the posted message
    postMessage(hwnd, WM_USER + 1, 0, 0);
    Msg msg;
    ASSERT_EQ(getMessage(&msg, 0, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 1u);
    dispatchMessage(msg);
    ASSERT_EQ(getMessage(&msg, 0, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 5u);
    dispatchMessage(msg);
    EXPECT_EQ(log().count(hwnd, WM_TIMER), 1);
    destroyWindow(hwnd);
    EXPECT_FALSE(killTimer(hwnd, 5)) << "destroying the window kills its timers";
}

TEST_F(TimerTest, SleepingGetMessageWakesForADueTimer) {
    std::uintptr_t a = setTimer(0, 0, 50, timerA);
    // A watchdog ends the wait with WM_QUIT should the timer never wake it.
    std::uint32_t self = currentThreadId();
    std::promise<void> woke;
    std::thread watchdog([self, done = woke.get_future()] {
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
            postThreadMessage(self, WM_QUIT, 0, 0);
    });
    Msg msg;
    int result = getMessage(&msg, 0, 0, 0);
    // Releases the watchdog at once; without this the join would last the full ten seconds. The
    // assertion comes after the join, because leaving the test with a joinable thread would
    // terminate the program.
    woke.set_value();
    watchdog.join();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, a);
    killTimer(0, a);
}

TEST_F(TimerTest, TimerFailures) {
    WindowThread other(loggingProc);
    EXPECT_EQ(setTimer(other.hwnd(), 1, 10, nullptr), 0u) << "timers belong to the window's own thread";
    EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
    Hwnd hwnd = makeWindow();
    // Event number 0 is refused for a window, although it is accepted for a thread timer.
    EXPECT_EQ(setTimer(hwnd, 0, 10, nullptr), 0u);
    EXPECT_FALSE(killTimer(hwnd, 77));
    destroyWindow(hwnd);
}

} // namespace
