/*
 * Checks 32-bit tokens that stand for registered memory: a token gives back the address while it
 * is registered and the size asked for fits, and null otherwise. The last test is separate and
 * compares the scheduling class reported for a thread with its actual policy.
 */
#include "platform/kernel/addresstoken.h"

#include "platform/kernel/threadpriority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

using namespace platform;

TEST(AddressToken, ResolvesOnlyForWhatTheMemoryHolds) {
    char area[64];
    std::uint32_t token = registerAddressToken(area, sizeof area);
    ASSERT_NE(token, 0u);
    struct Case {
        std::size_t needed;
        void* expected;
    };
    // 64 is the largest size that fits and 65 the first that does not. SIZE_MAX would expose a
    // check that adds the size to an address and wraps round.
    const Case cases[] = {{0, area}, {1, area}, {64, area}, {65, nullptr}, {SIZE_MAX, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(resolveAddressToken(token, c.needed), c.expected) << c.needed;

    releaseAddressToken(token);
    EXPECT_EQ(resolveAddressToken(token, 1), nullptr);
}

TEST(AddressToken, TokensAreDistinctNonZeroAndNotReused) {
    char a[8], b[8];
    EXPECT_EQ(registerAddressToken(nullptr, 8), 0u);
    EXPECT_EQ(resolveAddressToken(0, 0), nullptr);

    std::uint32_t first = registerAddressToken(a, sizeof a);
    std::uint32_t second = registerAddressToken(b, sizeof b);
    EXPECT_NE(first, second);
    EXPECT_EQ(resolveAddressToken(second, 8), b);
    releaseAddressToken(first);
    // Registering the same address again must give a new number, or the released token would
    // resolve once more.
    std::uint32_t third = registerAddressToken(a, sizeof a);
    EXPECT_NE(third, first);
    EXPECT_EQ(resolveAddressToken(first, 1), nullptr);
    releaseAddressToken(second);
    releaseAddressToken(third);
}

TEST(ThreadPriority, ReportsTheSchedulingClassTheThreadGot) {
    // Run on a thread of its own so the test runner keeps its class.
    std::thread worker([] {
        // Real-time scheduling depends on the process's privileges, so either class is accepted as
        // long as it matches the policy. The 0 passed below means the calling thread.
        SchedulingClass got = setThreadPriorityTimeCritical();
        int policy = sched_getscheduler(0);
        if (got == SchedulingClass::RealTime)
            EXPECT_EQ(policy, SCHED_FIFO);
        else
            EXPECT_EQ(policy, SCHED_OTHER);
    });
    worker.join();
}
