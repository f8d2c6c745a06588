#include "asio/kzsampleclock.h"
#include "platform/time/testclock.h"
#include "platform/time/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int64_t kMs = 1'000'000;

class SampleClock : public ::testing::Test {
protected:
    void SetUp() override { platform::TestClock::enable(1000); }
    void TearDown() override { platform::TestClock::disable(); }

    int64_t stamp() const { return m_clock->read().timeStamp; }
    int64_t position() const { return m_clock->read().position; }

    std::unique_ptr<KzSampleClock> m_clock = std::make_unique<KzSampleClock>();
};

TEST_F(SampleClock, ResetTakesEffectAtTheNextSwitch) {
    m_clock->resetClock(441, 44100, 882); // 10 ms buffers, latency offset 10 ms
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(stamp(), 0); // the previous run's values until the first switch
    m_clock->stampSwitch();
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(stamp(), 1000 * kMs - 10 * kMs);
}

// 256 frames at 48000 Hz last 5.333 ms; the millisecond timer reads 5 or 6 ms between switches.
// The stamp moves on by close to the true period each time and stays with the switches.
TEST_F(SampleClock, StampSmoothsTheTimersSteps) {
    m_clock->resetClock(256, 48000, 0);
    m_clock->stampSwitch();
    int64_t previous = stamp();
    for (int64_t k = 1; k <= 300; ++k) {
        int64_t ideal = 1000 * kMs + k * 16 * kMs / 3;
        platform::TestClock::advance(uint32_t(ideal / kMs - platform::timeGetTime()));
        m_clock->stampSwitch();
        EXPECT_EQ(position(), 256 * k);
        EXPECT_LE(std::abs(stamp() - previous - 16 * kMs / 3), kMs / 10) << "switch " << k;
        EXPECT_LE(std::abs(stamp() - ideal), kMs) << "switch " << k;
        previous = stamp();
    }
}

// Switches that come at another pace than the buffer size promises (a device clock off its rate)
// pull the stamp along: it keeps to the timer rather than to the promise.
TEST_F(SampleClock, StampFollowsSwitchesOffTheNominalPace) {
    m_clock->resetClock(441, 44100, 0); // 10 ms promised
    m_clock->stampSwitch();
    for (int k = 1; k <= 450; ++k) {
        platform::TestClock::advance(k % 100 == 0 ? 11 : 10); // 0.1 % slow
        m_clock->stampSwitch();
    }
    EXPECT_LE(std::abs(stamp() - int64_t(platform::timeGetTime()) * kMs), kMs);
}

TEST_F(SampleClock, ALateSwitchRestartsTheStampFromTheTimer) {
    m_clock->resetClock(441, 44100, 0);
    m_clock->stampSwitch();
    platform::TestClock::advance(10 + 5000); // the worker stalled
    m_clock->stampSwitch();
    EXPECT_EQ(position(), 441);
    EXPECT_EQ(stamp(), (1000 + 10 + 5000) * kMs);
    platform::TestClock::advance(10);
    m_clock->stampSwitch();
    EXPECT_EQ(position(), 882);
    EXPECT_LE(std::abs(stamp() - (1000 + 20 + 5000) * kMs), kMs);
}

TEST_F(SampleClock, TimerWrapDoesNotSetTheStampBack) {
    platform::TestClock::disable();
    platform::TestClock::enable(0xFFFFFFFFu - 4);
    m_clock->resetClock(441, 44100, 0);
    m_clock->stampSwitch();
    int64_t before = stamp();
    platform::TestClock::advance(10); // wraps past 2^32 ms
    m_clock->stampSwitch();
    EXPECT_EQ(stamp(), before + 10 * kMs);
}

} // namespace
