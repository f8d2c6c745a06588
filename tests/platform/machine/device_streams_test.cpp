/*
 * Exercises the claim a program holds on a device's stream, recorded in the machine's database
 * together with the holder's process identity and glitch counts. The tests claim as this process
 * and, for a rival, write a record in the name of a spawned child. Whether a record counts as
 * claimed depends on its process still running, so killing the child is enough to free the device.
 * The fixture gives each test its own machine, so records do not carry over.
 */
#include "platform/machine/attached_devices.h"
#include "platform/machine/database.h"
#include "platform/machine/device_streams.h"
#include "platform/machine/machine.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace platform;

namespace {

class DeviceStreams : public ::testing::Test {
protected:
    Machine& machine() { return m_temp.machine(); }

    // Claims as the running test program. An error comes back as Refused, but the expectation has
    // failed the test by then. The device need not be attached: the tests claim numbers 1 and 4
    // without attaching anything.
    StreamClaim claim(uint32_t instance) {
        auto claimed = claimDeviceStream(machine(), instance);
        EXPECT_FALSE(claimed.isError());
        return claimed.isError() ? StreamClaim::Refused : claimed.value();
    }

    // The record of one device; a default one when there is none.
    DeviceStream stream(uint32_t instance) {
        auto streams = listDeviceStreams(machine());
        EXPECT_FALSE(streams.isError());
        for (const auto& s : streams.value())
            if (s.instance == instance)
                return s;
        return {};
    }

    // Makes `process` the holder of device `instance`'s claim, as its own program would have.
    void claimFor(const ProcessIdentity& process, uint32_t instance) {
        Statement st(machine().database(), "INSERT OR REPLACE INTO device_streams VALUES (?, ?, ?, 1, 7, 8)");
        // The start time is stored beside the id because an id alone could later belong to another
        // process.
        st.bind(1, int64_t(instance)).bind(2, int64_t(process.id)).bind(3, int64_t(process.started));
        st.step();
        ASSERT_TRUE(st.ok());
    }

    arcus_test::TempMachine m_temp;
};

// The tests end the child themselves; if an assertion leaves a test early, the sleep still runs
// out after 30 seconds.
pid_t spawnSleeper() {
    char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    return pid;
}

} // namespace

TEST_F(DeviceStreams, OneProgramAtATimeAndTheCountsStayWithTheLastOne) {
    ASSERT_EQ(claim(1), StreamClaim::Taken);
    EXPECT_EQ(claim(1), StreamClaim::Kept); // claimed again by its holder
    EXPECT_TRUE(stream(1).claimed);
    EXPECT_EQ(stream(1).process, currentProcess());

    ASSERT_FALSE(reportStreamGlitches(machine(), 1, {2, 1}).isError());
    EXPECT_EQ(stream(1).glitches, (StreamGlitches{2, 1}));
    ASSERT_FALSE(releaseDeviceStream(machine(), 1, {3, 1}).isError());
    EXPECT_FALSE(stream(1).claimed);
    EXPECT_EQ(stream(1).glitches, (StreamGlitches{3, 1}));
    // Counts of a stream that has ended no longer change.
    ASSERT_FALSE(reportStreamGlitches(machine(), 1, {9, 9}).isError());
    EXPECT_EQ(stream(1).glitches, (StreamGlitches{3, 1}));
    EXPECT_EQ(claim(1), StreamClaim::Kept); // the same program again keeps its counts
    EXPECT_EQ(stream(1).glitches, (StreamGlitches{3, 1}));
}

TEST_F(DeviceStreams, AClaimHeldByALiveProgramRefusesAndOneOfAnEndedProgramGivesWay) {
    pid_t child = spawnSleeper();
    ProcessIdentity other = processWithId(uint32_t(child));
    claimFor(other, 4);
    EXPECT_EQ(claim(4), StreamClaim::Refused);
    EXPECT_TRUE(stream(4).claimed);
    EXPECT_EQ(stream(4).process, other);
    // Releasing is only for the holder.
    ASSERT_FALSE(releaseDeviceStream(machine(), 4, {}).isError());
    EXPECT_TRUE(stream(4).claimed);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Nothing has rewritten the record since the claim was seen as held; the end of its process
    // alone turns claimed to false.
    EXPECT_FALSE(stream(4).claimed);
    EXPECT_EQ(claim(4), StreamClaim::Taken);
    EXPECT_EQ(stream(4).process, currentProcess());
    EXPECT_EQ(stream(4).glitches, (StreamGlitches{})); // a new claimant starts afresh
}

TEST_F(DeviceStreams, ARecordGoesWithItsDevice) {
    auto device = attachDevice(machine(), "alpha", 5, "");
    ASSERT_FALSE(device.isError());
    uint32_t instance = device.value().instance;
    ASSERT_EQ(claim(instance), StreamClaim::Taken);
    // The claim is still held by this live process, and detaching removes the record all the same.
    auto detached = detachDevice(machine(), instance);
    ASSERT_FALSE(detached.isError());
    auto streams = listDeviceStreams(machine());
    ASSERT_FALSE(streams.isError());
    EXPECT_TRUE(streams.value().empty());
}
