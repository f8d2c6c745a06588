#include "asio/kzsampleclock.h"
#include "platform/time/testclock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int64_t kMs = 1'000'000;

class SampleClock : public ::testing::Test {
protected:
    void SetUp() override { platform::TestClock::enable(1000); }
    void TearDown() override { platform::TestClock::disable(); }

    std::unique_ptr<KzSampleClock> m_clock = std::make_unique<KzSampleClock>();
};

TEST_F(SampleClock, ResetTakesEffectAtTheNextSwitch) {
    m_clock->resetClock(441, 44100, 882); // 10 ms buffers, latency offset 10 ms
    EXPECT_EQ(m_clock->position(), 0);
    EXPECT_EQ(m_clock->timeStamp(), 0); // the previous run's values until the first switch
    m_clock->stampSwitch();
    EXPECT_EQ(m_clock->position(), 0);
    EXPECT_EQ(m_clock->timeStamp(), 1000 * kMs - 10 * kMs);
}

TEST_F(SampleClock, StampAdvancesByTheMeanPeriod) {
    m_clock->resetClock(441, 44100, 0);
    m_clock->stampSwitch();
    // A late switch moves the mean by its share of the 5000-entry history only.
    platform::TestClock::advance(10 + 5000);
    m_clock->stampSwitch();
    EXPECT_EQ(m_clock->position(), 441);
    EXPECT_EQ(m_clock->timeStamp(), 1000 * kMs + 10 * kMs + 1 * kMs);
    platform::TestClock::advance(10);
    m_clock->stampSwitch();
    EXPECT_EQ(m_clock->position(), 882);
    EXPECT_EQ(m_clock->timeStamp(), 1000 * kMs + 2 * (10 * kMs + 1 * kMs));
}

TEST_F(SampleClock, AdvanceMovesTheStampByElapsedDeviceTime) {
    m_clock->resetClock(441, 44100, 0);
    m_clock->advanceClock(20); // ignored: the reset is still pending
    m_clock->stampSwitch();
    m_clock->advanceClock(20); // 20 ms = two buffer periods of 10 ms
    EXPECT_EQ(m_clock->timeStamp(), 1000 * kMs + 20 * kMs);
    EXPECT_EQ(m_clock->position(), 0);
}

TEST_F(SampleClock, TimerWrapDoesNotSetTheStampBack) {
    platform::TestClock::disable();
    platform::TestClock::enable(0xFFFFFFFFu - 4);
    m_clock->resetClock(441, 44100, 0);
    m_clock->stampSwitch();
    int64_t before = m_clock->timeStamp();
    platform::TestClock::advance(10); // wraps past 2^32 ms
    m_clock->stampSwitch();
    EXPECT_EQ(m_clock->timeStamp(), before + 10 * kMs);
}

} // namespace
