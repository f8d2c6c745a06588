// Power handling of the flash-update driver: system sleep and wake, wait-wake, and the checks of
// its pageable code.

#include "tests/flashdrv/flash_stack.h"

#include "platform/debuglog/debuglog.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <thread>

using namespace flash_test;

namespace {

// Must stay alive until the callback has run, because the power request keeps a pointer to it.
struct WaitWake {
    KEVENT done;
    NTSTATUS status = STATUS_PENDING;
};

void waitWakeDone(DEVICE_OBJECT*, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus) {
    auto* w = static_cast<WaitWake*>(context);
    // Stored before the event is set, so whoever wakes on the event reads the final status.
    w->status = ioStatus->Status;
    KeSetEvent(&w->done, IO_NO_INCREMENT, FALSE);
}

// The return value tells only that the request was sent; its outcome arrives in w.status through
// the callback.
NTSTATUS requestWaitWake(FlashStack& stack, WaitWake& w) {
    KeInitializeEvent(&w.done, NotificationEvent, FALSE);
    POWER_STATE deepest;
    deepest.SystemState = PowerSystemSleeping3;
    return PoRequestPowerIrp(stack.bus().pdo(), IRP_MN_WAIT_WAKE, deepest, &waitWakeDone, &w, nullptr);
}

} // namespace

TEST(FlashPower, TheSystemSleepsWithTheDeviceInD3AndWakesItToD0) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    ASSERT_EQ(setSystemPowerState(PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(stack.bus().powerState(), PowerDeviceD3);
    EXPECT_EQ(stack.extension()->CurrentDevicePowerState, PowerDeviceD3);
    // A suspended device answers no transfer.
    EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 2).status,
              STATUS_DEVICE_NOT_READY);
    ASSERT_EQ(setSystemPowerState(PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(stack.bus().powerState(), PowerDeviceD0);
    EXPECT_EQ(stack.extension()->CurrentDevicePowerState, PowerDeviceD0);
    // Once the device is back in D0 no power request may remain parked in the extension.
    EXPECT_EQ(stack.extension()->PowerIrp, nullptr);
    EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 2).status, STATUS_SUCCESS);
    // Removed explicitly, because the pool count can return to 0 only after the stack is gone, and
    // the destructor would run too late for the check.
    stack.remove();
    EXPECT_EQ(driverPoolBlocks(), 0);
    EXPECT_EQ(assertionReports(), 0u);
}

TEST(FlashPower, WaitWakeIsRefusedInD0AndWakesTheSleepingDeviceToD0) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    WaitWake refused;
    ASSERT_EQ(requestWaitWake(stack, refused), STATUS_PENDING);
    // Read without waiting for the event: in D0 the driver completes the request before
    // requestWaitWake() returns.
    EXPECT_EQ(refused.status, STATUS_INVALID_DEVICE_STATE); // the device is not asleep
    EXPECT_FALSE(stack.bus().waitWakePending());

    ASSERT_EQ(setSystemPowerState(PowerSystemSleeping3), STATUS_SUCCESS);
    WaitWake armed;
    std::thread requester([&] { requestWaitWake(stack, armed); }); // the driver waits in it
    // The bus must hold the request before the wake is signalled, otherwise there would be nothing
    // for signalWake() to complete. The extension's flag is also checked only after this point.
    while (!stack.bus().waitWakePending())
        std::this_thread::yield();
    EXPECT_TRUE(readFlag(stack.extension()->EnabledForWakeup));
    stack.bus().signalWake();
    requester.join();
    // The thread's end does not by itself prove that the callback has run, so the status is read
    // only after the event.
    KeWaitForSingleObject(&armed.done, Executive, KernelMode, FALSE, nullptr);
    EXPECT_EQ(armed.status, STATUS_SUCCESS);
    EXPECT_FALSE(readFlag(stack.extension()->EnabledForWakeup));
    // The driver powered itself up to D0 for the wake.
    EXPECT_EQ(stack.bus().powerState(), PowerDeviceD0);
    EXPECT_EQ(stack.extension()->CurrentDevicePowerState, PowerDeviceD0);
    EXPECT_FALSE(stack.extension()->SelfPowerIrp);
    // The device is awake already but the system is not; it is brought back to the working state
    // before the stack is removed.
    ASSERT_EQ(setSystemPowerState(PowerSystemWorking), STATUS_SUCCESS);
    stack.remove();
    EXPECT_EQ(driverPoolBlocks(), 0);
    EXPECT_EQ(assertionReports(), 0u);
}

// Pageable code called above APC_LEVEL says so, without the driver's prefix, and asserts.
TEST(FlashPower, TheCapabilitiesQueryAboveApcLevelReportsItsAssertion) {
    arcus_test::TempMachine machine;
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    DEVICE_CAPABILITIES caps{};
    {
        // Raises the level to DISPATCH_LEVEL, which is 2 and above APC_LEVEL at 1. The inner block
        // ends before the log is read, so the checks run at the normal level again.
        DispatchLevelScope atDispatch;
        // The assertion only reports: the query carries on, succeeds and fills in the capabilities
        // checked below.
        EXPECT_EQ(BulkUsb_QueryCapabilities(stack.bus().pdo(), &caps), STATUS_SUCCESS);
    }
    EXPECT_EQ(caps.DeviceWake, PowerDeviceD2);
    EXPECT_EQ(assertionReports(), 1u);
    std::string log = platform::readDebugLog();
    // The bracket directly before EX pins down that nothing stands between the log's own header
    // and the message.
    EXPECT_NE(log.find("] EX: Pageable code called at IRQL 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("*** Assertion failed: FALSE\n"), std::string::npos) << log;
    EXPECT_NE(log.find("***   Source File: .\\flashpwr, line "), std::string::npos) << log;
}
