// KzTimer: system timers reaching their own listeners through the thread's message loop, and the
// process-wide registry behind them.

#include "kzdialogfixture.h"

#include "kztools/inc/kztimer.h"
#include "platform/time/time.h"

using namespace kztest;

namespace {

// Records each code it receives and whether its timer still counted as running at that moment. A
// test can set afterFiring to act from inside the callback.
struct Listener : KzTimerListener {
    void onTimer(int32_t code) override {
        codes.push_back(code);
        // Sampled before afterFiring runs, since that may start the timer again.
        runningInside = timer && timer->isRunning();
        if (afterFiring)
            afterFiring();
    }
    KzTimer* timer = nullptr;
    std::vector<int32_t> codes;
    // Starts as true, so a later check for false passes only if onTimer ran and found the timer
    // stopped.
    bool runningInside = true;
    std::function<void()> afterFiring;
};

// Handles the thread's messages until `done` holds; gives up after many rounds rather than hang.
template <typename Done> bool pumpUntil(Done done) {
    // The limit is 1000 rounds of at least 5 ms, so about five seconds or more. The condition is
    // tested before the first pump, so one that already holds costs no wait.
    for (int round = 0; round < 1000 && !done(); ++round) {
        pump();
        sleepMs(5);
    }
    return done();
}

TEST(KzTimer, TwoTimersBothFireAndEachReachesItsOwnListener) {
    // Declared before the timers, so the timers are destroyed first and do not outlive their
    // listeners.
    Listener first, second;
    KzTimer a, b;
    ASSERT_TRUE(a.setListener(&first, 1));
    ASSERT_TRUE(b.setListener(&second, 2));
    ASSERT_TRUE(a.startTimer(10, true));
    ASSERT_TRUE(b.startTimer(10, true));
    EXPECT_NE(a.systemId(), b.systemId());
    EXPECT_EQ(KzTimer::registeredCount(), 2);

    // Waiting for two codes each shows that both timers repeat, as a one-shot would stop at one.
    EXPECT_TRUE(pumpUntil([&] { return first.codes.size() >= 2 && second.codes.size() >= 2; }));
    for (int32_t code : first.codes)
        EXPECT_EQ(code, 1);
    for (int32_t code : second.codes)
        EXPECT_EQ(code, 2);

    a.stopTimer();
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(a.systemId(), 0u);
    EXPECT_EQ(KzTimer::registeredCount(), 1);
    b.stopTimer();
    EXPECT_EQ(KzTimer::registeredCount(), 0);
}

TEST(KzTimer, AOneShotTimerStopsBeforeItsListenerRuns) {
    Listener listener;
    KzTimer once;
    listener.timer = &once;
    once.setListener(&listener, 7);
    ASSERT_TRUE(once.startTimer(10, false));
    EXPECT_FALSE(once.isRepeating());
    ASSERT_TRUE(pumpUntil([&] { return !listener.codes.empty(); }));
    EXPECT_FALSE(listener.runningInside);
    EXPECT_EQ(KzTimer::registeredCount(), 0);

    // It can be started again, also from its own listener.
    listener.afterFiring = [&] {
        // The list already holds one code from the first run. The start below brings the second,
        // which restarts the timer here, and the third leaves it stopped.
        if (listener.codes.size() < 3)
            once.startTimer(10, false);
    };
    ASSERT_TRUE(once.startTimer(10, false));
    EXPECT_TRUE(pumpUntil([&] { return listener.codes.size() == 3 && !once.isRunning(); }));
    // Handles what is still queued, so that a stray fourth firing would show in the list.
    pump();
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{7, 7, 7}));
}

TEST(KzTimer, StartAndListenerRules) {
    Listener listener, other;
    KzTimer timer;
    EXPECT_FALSE(timer.startTimer(10, true)) << "no listener";
    EXPECT_FALSE(timer.isRunning());
    ASSERT_TRUE(timer.setListener(&listener, 3));
    ASSERT_TRUE(timer.startTimer(10, true));
    EXPECT_TRUE(timer.isRepeating());
    EXPECT_FALSE(timer.startTimer(10, true)) << "already running";
    // The refusal must leave code 3 in place. The same call is accepted once the timer is stopped.
    EXPECT_FALSE(timer.setListener(&other, 4)) << "refused while running";
    EXPECT_EQ(timer.code(), 3);
    timer.stopTimer();
    timer.stopTimer(); // stopping a stopped timer does nothing
    EXPECT_TRUE(timer.setListener(&other, 4));
}

TEST(KzTimer, ATimerDestroyedWhileRunningLeavesTheRegistryAndNeverFires) {
    Listener listener;
    {
        KzTimer timer;
        timer.setListener(&listener, 1);
        ASSERT_TRUE(timer.startTimer(10, true));
        EXPECT_EQ(KzTimer::registeredCount(), 1);
    }
    EXPECT_EQ(KzTimer::registeredCount(), 0);
    // Three intervals pass, so a system timer left behind would have come due before the pump.
    sleepMs(30);
    pump();
    EXPECT_TRUE(listener.codes.empty());
}

TEST_F(DialogTest, TimersFireThroughTheModalLoop) {
    Listener listener;
    KzTimer timer;
    timer.setListener(&listener, 5);
    // The code is stored before this runs, so the first firing ends the dialog with 100 + 1 = 101.
    // Without a firing nothing here would end the modal loop.
    listener.afterFiring = [&] { dialog->endModal(100 + int32_t(listener.codes.size())); };
    ASSERT_TRUE(timer.startTimer(30, false));
    EXPECT_EQ(dialog->doModal(), 101);
}

} // namespace
