#include "sim/hardware/flash_holder.h"

#include <gtest/gtest.h>

using namespace sim;

// Who may load or program while another program holds the flash: the holder itself, anyone once
// the holder has ended or paused for the hold time, and nobody else.
TEST(FlashHolder, AnotherProgramWaitsForTheHolderToEndOrPause) {
    const platform::ProcessIdentity self = platform::currentProcess();
    const platform::ProcessIdentity running = platform::processWithId(1); // lives as long as the system
    ASSERT_TRUE(platform::processAlive(running));
    const platform::ProcessIdentity ended{0x7FFFFFF0u, 1}; // no process has this number
    const uint64_t now = 1'000'000;
    const struct {
        const char* what;
        FlashHolder holder;
        bool taken;
    } cases[] = {
        {"nobody holds it", {}, true},
        {"this program holds it", {self.id, self.started, now - 1}, true},
        {"a running program updates", {running.id, running.started, now - 10}, false},
        {"a running program, just within the hold",
         {running.id, running.started, now - kFlashHoldMs + 1},
         false},
        {"a running program paused for the hold", {running.id, running.started, now - kFlashHoldMs}, true},
        {"the holder has ended", {ended.id, ended.started, now - 10}, true},
        {"a record of before the clock's restart", {running.id, running.started, now + 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlashHolder holder = c.holder;
        EXPECT_EQ(takeFlash(holder, self, now), c.taken);
        EXPECT_EQ(holder, (c.taken ? FlashHolder{self.id, self.started, now} : c.holder));
    }
}
