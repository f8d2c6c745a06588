// The rules the kernel calls check: each broken one stops the system with its stop code.

#include "platform/debuglog/debuglog.h"
#include "platform/wdm/irql.h"
#include "platform/wdm/pool.h"
#include "platform/wdm/power.h"
#include "tests/platform/wdm/test_drivers.h"

#include <gtest/gtest.h>

using namespace platform::wdm;

namespace {

NTSTATUS completeAtOnce(DEVICE_OBJECT*, IRP* irp) {
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// Used for IRP_MJ_POWER. It completes the request without calling PoStartNextPowerIrp first, which
// is the rule that the last table entry breaks.
NTSTATUS completeWithoutStartingNext(DEVICE_OBJECT*, IRP* irp) {
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

NTSTATUS entry(DRIVER_OBJECT* driver, UNICODE_STRING*) {
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = &completeAtOnce;
    driver->MajorFunction[IRP_MJ_POWER] = &completeWithoutStartingNext;
    return STATUS_SUCCESS;
}

// The driver and device are not cleaned up, because the callers run in a death test's child
// process, which ends with the stop.
DEVICE_OBJECT* lonelyDevice() {
    DRIVER_OBJECT* driver = nullptr;
    loadDriverObject(u"\\Driver\\rules", u"", &entry, &driver);
    DEVICE_OBJECT* device = nullptr;
    IoCreateDevice(driver, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
    return device;
}

// The minor code matters to the power rules; for the other major codes used here it is just
// filler. No completion routine is set, so a caller that wants to keep the request must add one.
IRP* requestFor(DEVICE_OBJECT* device, UCHAR major, CCHAR extra = 0) {
    IRP* irp = IoAllocateIrp(CCHAR(device->StackSize + extra), FALSE);
    IoGetNextIrpStackLocation(irp)->MajorFunction = major;
    IoGetNextIrpStackLocation(irp)->MinorFunction = IRP_MN_SET_POWER;
    return irp;
}

// One way to break a rule. `breakIt` is a plain function pointer, so the lambdas in the table
// can't capture, and `stop` is the code expected after "STOP: ".
struct Rule {
    const char* what;
    void (*breakIt)();
    const char* stop;
};

const Rule kRules[] = {
    {"waiting at DISPATCH_LEVEL",
     [] {
         KEVENT event;
         KeInitializeEvent(&event, NotificationEvent, FALSE);
         KIRQL old;
         KeRaiseIrql(DISPATCH_LEVEL, &old);
         // The event starts unsignalled and the null timeout means waiting without limit, so this
         // call would have to block, which isn't allowed at DISPATCH_LEVEL.
         KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
     },
     "0x0000000A"},
    {"lowering to a higher level", [] { KeLowerIrql(DISPATCH_LEVEL); }, "0x0000000A"},
    {"taking a spin lock twice",
     [] {
         KSPIN_LOCK lock;
         KIRQL a, b;
         KeInitializeSpinLock(&lock);
         KeAcquireSpinLock(&lock, &a);
         KeAcquireSpinLock(&lock, &b);
     },
     "0x0000000F"},
    {"releasing a spin lock not held",
     [] {
         KSPIN_LOCK lock;
         KeInitializeSpinLock(&lock);
         KeReleaseSpinLock(&lock, PASSIVE_LEVEL);
     },
     "0x00000010"},
    {"freeing pool twice",
     [] {
         void* p = ExAllocatePoolWithTag(NonPagedPool, 8, poolTag("Test"));
         // The first free is legal; the second one breaks the rule.
         ExFreePool(p);
         ExFreePool(p);
     },
     "0x000000C2"},
    {"a request sent past its last location",
     [] {
         DEVICE_OBJECT* device = lonelyDevice();
         IRP* irp = IoAllocateIrp(1, FALSE);
         // A one-location request starts with CurrentLocation at 2. This step makes it 1, and
         // IoCallDriver's own decrement makes it 0, below the last location. The stack pointer has
         // to move with the counter.
         --irp->CurrentLocation; // as if a driver above had taken the only location

         --irp->Tail.Overlay.CurrentStackLocation;
         IoCallDriver(device, irp);
     },
     "0x00000035"},
    {"an allocated request completed past its top",
     [] { IoCallDriver(lonelyDevice(), requestFor(lonelyDevice(), IRP_MJ_INTERNAL_DEVICE_CONTROL)); },
     "0x000000C4"},
    {"a request completed twice",
     [] {
         // Kept at its top by its owner, then completed once more.
         DEVICE_OBJECT* device = lonelyDevice();
         IRP* irp = requestFor(device, IRP_MJ_INTERNAL_DEVICE_CONTROL);
         // The routine runs on success, error and cancel, and its status halts completion, leaving
         // the request with its owner. Without it the first completion would already stop the
         // system under the previous rule.
         IoSetCompletionRoutine(
             irp, [](DEVICE_OBJECT*, IRP*, PVOID) { return STATUS_MORE_PROCESSING_REQUIRED; }, nullptr, TRUE,
             TRUE, TRUE);
         IoCallDriver(device, irp);
         IoCompleteRequest(irp, IO_NO_INCREMENT);
     },
     "0x00000044"},
    {"a power request sent with IoCallDriver",
     [] { IoCallDriver(lonelyDevice(), requestFor(lonelyDevice(), IRP_MJ_POWER)); }, "0x000000C4"},
    {"a set-power request completed without starting the next",
     [] {
         POWER_STATE d0;
         d0.DeviceState = PowerDeviceD0;
         // The request goes out properly this time and reaches completeWithoutStartingNext through
         // the driver's power entry.
         PoRequestPowerIrp(lonelyDevice(), IRP_MN_SET_POWER, d0, nullptr, nullptr, nullptr);
     },
     "0x000000C4"},
};

} // namespace

TEST(KernelRules, EachBrokenRuleStopsTheSystemWithItsCode) {
    // This style runs the test program afresh for each death check, so a raised level or held lock
    // from one rule can't affect the next.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.what);
        // The pattern is matched against the child's error output, so the debug echo is turned on
        // inside the child, before the rule is broken.
        EXPECT_DEATH(
            {
                platform::setDebugEcho(true);
                rule.breakIt();
            },
            std::string("STOP: ") + rule.stop);
    }
}
