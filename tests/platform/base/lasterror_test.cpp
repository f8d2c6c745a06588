/*
 * Checks that the last error code is kept per thread: a new thread starts with success, and what
 * it sets does not reach the thread that started it.
 */
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LastError, EachThreadSeesOnlyItsOwnCode) {
    platform::setLastError(platform::ERROR_TIMEOUT);
    // Not the expected value, so the check fails if the thread stores nothing.
    std::uint32_t seenByOther = 1;
    std::thread([&] {
        seenByOther = platform::lastError();
        platform::setLastError(platform::ERROR_ACCESS_DENIED);
    }).join();
    EXPECT_EQ(seenByOther, platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::lastError(), platform::ERROR_TIMEOUT);
}

} // namespace
