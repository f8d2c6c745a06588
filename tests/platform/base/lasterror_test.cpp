#include "platform/base/lasterror.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LastError, EachThreadSeesOnlyItsOwnCode) {
    platform::setLastError(platform::ERROR_TIMEOUT);
    std::uint32_t seenByOther = 1;
    std::thread([&] {
        seenByOther = platform::getLastError();
        platform::setLastError(platform::ERROR_ACCESS_DENIED);
    }).join();
    EXPECT_EQ(seenByOther, platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::getLastError(), platform::ERROR_TIMEOUT);
}

} // namespace
