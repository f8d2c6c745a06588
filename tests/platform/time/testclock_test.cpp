/*
 * Drives the platform's settable clock and checks that timeGetTime and the registered listeners
 * follow it. The clock and its listeners are static, so they outlast a test; the fixture records
 * each id that listen hands out and clears everything afterwards. Time moves only by advance, and
 * only between enable and disable.
 */
#include "platform/time/testclock.h"

#include "platform/time/time.h"

#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

class TestClockTest : public testing::Test {
protected:
    // Listeners capture locals of the test body by reference, and those are gone by now, so none
    // may stay registered for a later advance. Some ids were already removed by the test itself
    // and are removed here a second time.
    void TearDown() override {
        for (int id : m_ids)
            TestClock::removeListener(id);
        TestClock::disable();
    }

    int listen(TestClock::Listener listener) {
        int id = TestClock::addListener(std::move(listener));
        m_ids.push_back(id);
        return id;
    }

private:
    std::vector<int> m_ids;
};

} // namespace

TEST_F(TestClockTest, TimeGetTimeFollowsTheTestClockAndWraps) {
    TestClock::enable(1000);
    EXPECT_EQ(timeGetTime(), 1000u);
    TestClock::advance(5);
    EXPECT_EQ(timeGetTime(), 1005u);

    // The clock has 32 bits: 0xFFFFFFFE plus 5 is 0x100000003, which leaves 3.
    TestClock::enable(0xFFFFFFFE);
    TestClock::advance(5);
    EXPECT_EQ(timeGetTime(), 3u);
}

TEST_F(TestClockTest, AdvanceCallsListenersInOrderWithTheNewTime) {
    std::vector<std::pair<char, std::uint32_t>> calls;
    listen([&](std::uint32_t now) { calls.emplace_back('a', now); });
    int b = listen([&](std::uint32_t now) {
        calls.emplace_back('b', now);
        EXPECT_EQ(timeGetTime(), now); // the clock has moved before listeners hear of it
    });
    listen([&](std::uint32_t now) { calls.emplace_back('c', now); });

    TestClock::enable(100);
    TestClock::advance(10);
    TestClock::removeListener(b);
    TestClock::advance(1);

    const std::vector<std::pair<char, std::uint32_t>> expected = {
        {'a', 110}, {'b', 110}, {'c', 110}, {'a', 111}, {'c', 111}};
    EXPECT_EQ(calls, expected);
}

TEST_F(TestClockTest, ListenerMayRemoveItselfAndOthers) {
    std::vector<char> calls;
    // Declared ahead of the first listener, which captures it by reference and reads the id only
    // when called, after it has been filled in below.
    int second = 0;
    int first = listen([&](std::uint32_t) {
        calls.push_back('1');
        TestClock::removeListener(second);
    });
    second = listen([&](std::uint32_t) { calls.push_back('2'); });
    listen([&](std::uint32_t) {
        calls.push_back('3');
        TestClock::removeListener(first);
    });

    // In the first advance, listener 1 removes 2 before its turn, then 3 runs and removes 1. The
    // second advance finds only 3, giving 1, 3, 3.
    TestClock::enable(0);
    TestClock::advance(1);
    TestClock::advance(1);
    EXPECT_EQ(calls, (std::vector<char>{'1', '3', '3'}));
}

TEST_F(TestClockTest, DisabledClockNeitherMovesNorCallsListeners) {
    int calls = 0;
    listen([&](std::uint32_t) { ++calls; });
    TestClock::advance(50);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(TestClock::isEnabled());

    TestClock::enable(7);
    TestClock::disable();
    TestClock::advance(1);
    EXPECT_EQ(calls, 0);
}
