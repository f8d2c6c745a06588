/*
 * Checks that TRY unwraps a value or returns the error from the enclosing function, and that a
 * false VERIFY ends the program with the failed expression in its message.
 */
#include "platform/base/error.h"

#include <gtest/gtest.h>

using platform::Error;
using platform::ErrorOr;

namespace {

ErrorOr<int> parsePositive(int value) {
    if (value <= 0)
        return Error("not positive");
    return value;
}

ErrorOr<int> doubled(int value) {
    // For -1 the function returns here, before the doubling.
    int v = TRY(parsePositive(value));
    return v * 2;
}

} // namespace

TEST(ErrorOr, TryPassesValuesAndErrorsThrough) {
    EXPECT_EQ(doubled(4).value(), 8);
    auto failed = doubled(-1);
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.error().message(), "not positive");
}

TEST(ErrorOr, VerifyStopsTheProgram) {
    EXPECT_DEATH(VERIFY(1 + 1 == 3), "VERIFY\\(1 \\+ 1 == 3\\) failed");
}
