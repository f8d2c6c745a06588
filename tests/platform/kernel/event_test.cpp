/*
 * Checks how events behave when they are set, reset, abandoned and waited on, and how handle
 * functions respond to values that are closed, unknown or of another kind. Waits on the main
 * thread use a timeout of 0 or 1 ms, so a wrong state shows up as a result and not as a hang. Only
 * the helper threads wait without limit, and each is released and joined before its result is
 * read.
 */
#include "platform/kernel/event.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/setupapi.h"

#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

// Closes the handle when the test ends, whatever happens in between.
struct EventHandle {
    EventHandle(bool manualReset, bool initialState) : value(createEvent(manualReset, initialState)) {}
    ~EventHandle() { closeHandle(value); }
    Handle value;
};

} // namespace

TEST(Event, ManualResetStaysSignalledAutoResetReleasesOneWait) {
    struct Case {
        bool manualReset;
        bool initialState;
        std::uint32_t firstWait;
        std::uint32_t secondWait;
    };
    // Only the auto-reset event that starts signalled gives two different results: the first wait
    // uses up the signal and the second times out. Manual reset keeps the signal for both.
    const Case cases[] = {
        {true, true, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {false, true, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {true, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {false, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        EventHandle event(c.manualReset, c.initialState);
        ASSERT_NE(event.value, 0u);
        EXPECT_EQ(waitForSingleObject(event.value, 0), c.firstWait);
        EXPECT_EQ(waitForSingleObject(event.value, 0), c.secondWait);
    }
}

TEST(Event, SetWakesAWaiterAndResetClearsIt) {
    EventHandle event(true, false);
    // Starts with a value the wait is not expected to return, so a result that was never written
    // cannot pass.
    std::uint32_t result = WAIT_FAILED;
    std::thread waiter([&] { result = waitForSingleObject(event.value, INFINITE); });
    // It does not matter whether the waiter is already waiting, because a manual-reset event stays
    // set and a late wait returns at once.
    ASSERT_TRUE(setEvent(event.value));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);

    ASSERT_TRUE(resetEvent(event.value));
    EXPECT_EQ(waitForSingleObject(event.value, 1), WAIT_TIMEOUT);
}

TEST(Event, AbandonedEventEndsEveryWaitAtOnce) {
    EventHandle event(true, false);
    std::uint32_t result = WAIT_FAILED;
    std::thread waiter([&] { result = waitForSingleObject(event.value, INFINITE); });
    // This works in either order too, since abandonment lasts and also ends a wait that begins
    // later.
    ASSERT_TRUE(abandonEvent(event.value));
    waiter.join();
    EXPECT_EQ(result, WAIT_ABANDONED);
    // The owner is gone for good: resetting does not revive the event.
    resetEvent(event.value);
    EXPECT_EQ(waitForSingleObject(event.value, 0), WAIT_ABANDONED);
}

TEST(Event, HandlesThatAreNotEventsFail) {
    Handle set = setupDiGetClassDevs(nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    Handle closed = createEvent(true, true);
    ASSERT_TRUE(closeHandle(closed));

    // Besides plainly invalid values, the list has an event that was closed and a live handle of
    // another kind.
    for (Handle handle : {Handle(0), INVALID_HANDLE_VALUE, closed, set, Handle(0x7FFFFFF0)}) {
        SCOPED_TRACE(handle);
        // Clearing the error first means the code read afterwards must come from the call being
        // tested.
        setLastError(0);
        EXPECT_EQ(waitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
        setLastError(0);
        EXPECT_FALSE(setEvent(handle));
        EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(resetEvent(handle));
        EXPECT_FALSE(abandonEvent(handle));
    }
    EXPECT_TRUE(setupDiDestroyDeviceInfoList(set));
}

TEST(Handle, ValuesFitThirtyTwoBitsAndAreNeverReused) {
    Handle first = createEvent(false, false);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first % 4, 0u);
    ASSERT_TRUE(closeHandle(first));
    setLastError(0);
    EXPECT_FALSE(closeHandle(first));
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);

    // Created right after the first was closed, when a recycled value would be most likely to
    // appear.
    Handle second = createEvent(false, false);
    EXPECT_NE(second, first);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(closeHandle(second));
}

TEST(Handle, DeviceInformationSetsRefuseCloseHandle) {
    Handle set = setupDiGetClassDevs(nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    setLastError(0);
    EXPECT_FALSE(closeHandle(set));
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
    // The refused close must leave the set intact, so its own destroy function succeeds once and
    // then fails.
    EXPECT_TRUE(setupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(setupDiDestroyDeviceInfoList(set));
}
