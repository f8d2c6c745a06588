// The Wine path to a set request's values: see wine_caller.h.

#include "sim/winaudio/wine_caller.h"

#include "sim/winaudio/wine_calls.h"

#include <cstdint>

// ntddk.h's, which does not build beside wdm.h here.
extern "C" {
__declspec(dllimport) HANDLE NTAPI PsGetCurrentProcessId();
__declspec(dllimport) HANDLE NTAPI PsGetCurrentThreadId();
}

namespace wine {

namespace {

// The requesting thread's stack pointer in its system call, read while it is held still.
bool stackPointerOf(const Calls& calls, ULONG threadId, ULONG_PTR* stack) {
    HANDLE thread = calls.openThread(kThreadSuspendResume | kThreadGetContext, 0, threadId);
    if (!thread)
        return false;
    bool got = holdThread(thread, stack);
    if (got)
        releaseThread(thread);
    calls.closeHandle(thread);
    return got;
}

// NtDeviceIoControlFile's code, input buffer and length, output buffer and length, one stack
// slot each (the 6th to 10th arguments), looked for in the slots just above the stack pointer.
constexpr int kSlotsSearched = 64;
constexpr int kArgumentSlots = 5;

ULONG_PTR outputAddress(const ULONG_PTR* slots, int count, ULONG code, ULONG inLength, ULONG outLength) {
    auto low = [](ULONG_PTR slot) { return ULONG(slot & 0xFFFFFFFF); };
    for (int i = 0; i + kArgumentSlots <= count; ++i)
        if (low(slots[i]) == code && low(slots[i + 2]) == inLength && low(slots[i + 4]) == outLength &&
            slots[i + 3])
            return slots[i + 3];
    return 0;
}

} // namespace

bool fromRequestingProcess(IRP* irp, ULONG length) {
    const Calls* found = calls();
    if (!found)
        return false;
    const Calls& calls = *found;
    auto processId = ULONG(reinterpret_cast<ULONG_PTR>(PsGetCurrentProcessId()));
    auto threadId = ULONG(reinterpret_cast<ULONG_PTR>(PsGetCurrentThreadId()));
    ULONG_PTR stack = 0;
    if (!stackPointerOf(calls, threadId, &stack))
        return false;
    HANDLE process = calls.openProcess(kProcessVmRead, 0, processId);
    if (!process)
        return false;
    IO_STACK_LOCATION* location = IoGetCurrentIrpStackLocation(irp);
    ULONG_PTR slots[kSlotsSearched];
    SIZE_T got = 0;
    bool done = false;
    if (calls.readProcessMemory(process, reinterpret_cast<const void*>(stack), slots, sizeof slots, &got)) {
        ULONG_PTR out = outputAddress(slots, int(got / sizeof(ULONG_PTR)),
                                      location->Parameters.DeviceIoControl.IoControlCode,
                                      location->Parameters.DeviceIoControl.InputBufferLength,
                                      location->Parameters.DeviceIoControl.OutputBufferLength);
        SIZE_T copied = 0;
        done = out &&
               calls.readProcessMemory(process, reinterpret_cast<const void*>(out),
                                       irp->AssociatedIrp.SystemBuffer, length, &copied) &&
               copied == length;
    }
    calls.closeHandle(process);
    return done;
}

} // namespace wine
