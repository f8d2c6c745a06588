/*
 * Takes an I/O request through its life: allocation, the way down a driver stack, completion back
 * up, and release. dispatch moves the request one location down and calls the driver there;
 * IoCompleteRequest climbs again, running completion routines, and hands over to finish once it
 * passes the top. CurrentLocation runs from StackCount + 1, when no driver has the request, down
 * to 1, and CurrentStackLocation must move in step with it. Breaches of the request rules end in
 * bugCheck rather than an error status.
 */
#include "platform/wdm/irp.h"

#include "platform/wdm/irql.h"
#include "platform/wdm/pool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace platform::wdm {

// The model's own notes on a request, kept beside the IRP where drivers do not look. `threaded`
// decides who frees it: finish does when it is set; otherwise the owner calls IoFreeIrp.
struct IrpInternals {
    bool threaded = false; // the model finishes and frees it at its top
    bool buffered = false; // SystemBuffer is the model's, output goes back to outputBuffer
    PVOID outputBuffer = nullptr;
    ULONG outputLength = 0;
    // One bit per location fits in 32 bits because allocate refuses more than 30 locations.
    ULONG received = 0;     // stack locations whose driver got the request (bit per location)
    ULONG powerStarted = 0; // ... and of those, the ones that started the next power request
};

namespace {

constexpr ULONG kIrpTag = poolTag("Irp ");
constexpr ULONG kBufferTag = poolTag("IoSb");
std::atomic<ULONG> g_irps{0};
// Set by callDriverForPower and used up by the next dispatch on the same thread.
thread_local bool t_powerCall = false;

// `system`: a request of the model's own managers, which the pool's failure injection spares.
IRP* allocate(CCHAR stackSize, bool system) {
    if (stackSize < 1 || stackSize > 30)
        return nullptr;
    // The IRP, its internals and the stack locations share one block, so a single ExFreePool
    // releases them all.
    std::size_t size =
        sizeof(IRP) + sizeof(IrpInternals) + sizeof(IO_STACK_LOCATION) * std::size_t(stackSize);
    void* block =
        system ? allocateSystemPool(size, kIrpTag) : ExAllocatePoolWithTag(NonPagedPool, size, kIrpTag);
    if (!block)
        return nullptr;
    std::memset(block, 0, size);
    auto* irp = static_cast<IRP*>(block);
    // Built in place inside the block, which is why freeRequest calls the destructor by hand.
    irp->Internals = new (irp + 1) IrpInternals;
    auto* locations = reinterpret_cast<IO_STACK_LOCATION*>(irp->Internals + 1);
    irp->Type = 6;
    irp->Size = USHORT(size);
    irp->StackCount = stackSize;
    // With 3 locations the count starts at 4 and the pointer one past the array. No location is
    // current yet; the sender fills in the next one, index 2.
    irp->CurrentLocation = CCHAR(stackSize + 1);
    irp->Tail.Overlay.CurrentStackLocation = locations + stackSize;
    g_irps.fetch_add(1, std::memory_order_relaxed);
    return irp;
}

// Locations count from 1 and bits from 0: the lowest driver's location 1 is bit 0.
int locationIndex(IRP* irp) {
    return irp->CurrentLocation - 1;
}

bool isPowerSetOrQuery(const IO_STACK_LOCATION* stack) {
    return stack->MajorFunction == IRP_MJ_POWER &&
           (stack->MinorFunction == IRP_MN_SET_POWER || stack->MinorFunction == IRP_MN_QUERY_POWER);
}

NTSTATUS dispatch(DEVICE_OBJECT* device, IRP* irp) {
    requireIrqlAtMost(DISPATCH_LEVEL, "IoCallDriver above DISPATCH_LEVEL");
    // At 1 the lowest location is already in use. The test comes before the next location is
    // fetched, as that would lie below the array.
    if (irp->CurrentLocation <= 1)
        bugCheck(NO_MORE_IRP_STACK_LOCATIONS, "a request sent past its last stack location",
                 reinterpret_cast<ULONG_PTR>(irp));
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    // The flag is cleared before the driver runs, so a plain IoCallDriver made inside its dispatch
    // routine does not pass for a power call.
    bool powerCall = t_powerCall;
    t_powerCall = false;
    if (next->MajorFunction == IRP_MJ_POWER && !powerCall)
        bugCheck(DRIVER_VERIFIER_DETECTED_VIOLATION,
                 "a power request sent with IoCallDriver, not PoCallDriver",
                 reinterpret_cast<ULONG_PTR>(irp));
    --irp->CurrentLocation;
    --irp->Tail.Overlay.CurrentStackLocation;
    // Completion and cancellation later read the device from here to hand it to the driver's
    // routines.
    next->DeviceObject = device;
    irp->Internals->received |= 1u << locationIndex(irp);
    // The driver may complete and so free the request before this returns, so nothing reads it
    // afterwards.
    return device->DriverObject->MajorFunction[next->MajorFunction](device, irp);
}

// A cancelled request with the cancel flag calls the routine whatever its status. Otherwise the
// status alone picks between the success and error flags.
bool wantsCall(const IO_STACK_LOCATION* stack, const IRP* irp) {
    if (!stack->CompletionRoutine)
        return false;
    if (irp->Cancel && (stack->Control & SL_INVOKE_ON_CANCEL))
        return true;
    return NT_SUCCESS(irp->IoStatus.Status) ? (stack->Control & SL_INVOKE_ON_SUCCESS) != 0
                                            : (stack->Control & SL_INVOKE_ON_ERROR) != 0;
}

void clearLocation(IO_STACK_LOCATION* stack) {
    stack->CompletionRoutine = nullptr;
    stack->Context = nullptr;
    stack->Control = 0;
}

// Leaves SystemBuffer alone; finish releases that first, while the pointer can still be read.
void freeRequest(IRP* irp) {
    irp->Internals->~IrpInternals();
    g_irps.fetch_sub(1, std::memory_order_relaxed);
    ExFreePool(irp);
}

// Completion has passed the top: the request is done with.
void finish(IRP* irp) {
    IrpInternals& in = *irp->Internals;
    verifyPowerStarted(irp);
    if (!in.threaded)
        bugCheck(DRIVER_VERIFIER_DETECTED_VIOLATION,
                 "an allocated request completed past its top; its driver must keep it "
                 "(STATUS_MORE_PROCESSING_REQUIRED) and free it",
                 reinterpret_cast<ULONG_PTR>(irp));
    if (in.buffered) {
        // Output is copied back only on success and never beyond the caller's buffer: 40 bytes
        // reported against a length of 16 copies 16.
        if (NT_SUCCESS(irp->IoStatus.Status) && in.outputBuffer) {
            ULONG_PTR n = std::min<ULONG_PTR>(irp->IoStatus.Information, in.outputLength);
            std::memcpy(in.outputBuffer, irp->AssociatedIrp.SystemBuffer, n);
        }
        if (irp->AssociatedIrp.SystemBuffer)
            ExFreePool(irp->AssociatedIrp.SystemBuffer);
    }
    // The status block is filled before the event is set, because a woken waiter reads it at once
    // and may then leave the stack frame that holds it.
    if (irp->UserIosb)
        *irp->UserIosb = irp->IoStatus;
    // Saved first, since the request is gone after freeRequest. Signalling comes last, so a waiter
    // finds the request already released and uncounted.
    KEVENT* event = irp->UserEvent;
    freeRequest(irp);
    if (event)
        KeSetEvent(event, IO_NO_INCREMENT, FALSE);
}

} // namespace

void verifyPowerStarted(IRP* irp) {
    IrpInternals& in = *irp->Internals;
    // Bits in `received` without a partner in `powerStarted` are drivers that still owe the call:
    // 0b110 against 0b100 leaves location 2.
    if (in.received & ~in.powerStarted)
        bugCheck(DRIVER_VERIFIER_DETECTED_VIOLATION,
                 "a driver passed on or completed a power request without PoStartNextPowerIrp",
                 reinterpret_cast<ULONG_PTR>(irp), in.received, in.powerStarted);
}

IRP* IoAllocateIrp(CCHAR stackSize, BOOLEAN /*chargeQuota*/) {
    requireIrqlAtMost(DISPATCH_LEVEL, "IoAllocateIrp above DISPATCH_LEVEL");
    return allocate(stackSize, false);
}

IRP* allocateSystemIrp(CCHAR stackSize, KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock) {
    IRP* irp = allocate(stackSize, true);
    if (!irp)
        return nullptr;
    // With neither an event nor a status block the request counts as the caller's own: a
    // completion routine must keep it from passing the top, and the caller frees it.
    irp->Internals->threaded = event || ioStatusBlock;
    irp->UserEvent = event;
    irp->UserIosb = ioStatusBlock;
    return irp;
}

void IoFreeIrp(IRP* irp) {
    requireIrqlAtMost(DISPATCH_LEVEL, "IoFreeIrp above DISPATCH_LEVEL");
    freeRequest(irp);
}

namespace {

// Both public builders end here and differ in the pool they draw from. The result is always
// threaded, so completion frees it. Null means an allocation failed and nothing is left behind.
IRP* buildDeviceControl(bool system, ULONG ioControlCode, DEVICE_OBJECT* deviceObject, PVOID inputBuffer,
                        ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                        BOOLEAN internalDeviceIoControl, KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock) {
    IRP* irp = allocate(deviceObject->StackSize, system);
    if (!irp)
        return nullptr;
    IrpInternals& in = *irp->Internals;
    in.threaded = true;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = internalDeviceIoControl ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = ioControlCode;
    next->Parameters.DeviceIoControl.InputBufferLength = inputBufferLength;
    next->Parameters.DeviceIoControl.OutputBufferLength = outputBufferLength;
    // The low two bits of the control code select the transfer method.
    if ((ioControlCode & 3) == METHOD_BUFFERED) {
        in.buffered = true;
        in.outputBuffer = outputBuffer;
        in.outputLength = outputBufferLength;
        // One buffer carries both directions, so it takes the larger length: 8 bytes in and 64 out
        // gives 64. When both are zero, SystemBuffer stays null.
        ULONG size = std::max(inputBufferLength, outputBufferLength);
        if (size) {
            void* buffer = system ? allocateSystemPool(size, kBufferTag)
                                  : ExAllocatePoolWithTag(NonPagedPool, size, kBufferTag);
            if (!buffer) {
                freeRequest(irp);
                return nullptr;
            }
            // Clears the part beyond the input, so output the driver reports but does not write
            // comes back as zeros instead of old pool contents.
            std::memset(buffer, 0, size);
            if (inputBuffer && inputBufferLength)
                std::memcpy(buffer, inputBuffer, inputBufferLength);
            irp->AssociatedIrp.SystemBuffer = buffer;
        }
    } else {
        // The other methods get the caller's pointers as they are. `buffered` stays false, so
        // finish neither copies nor frees a buffer.
        next->Parameters.DeviceIoControl.Type3InputBuffer = inputBuffer;
        irp->UserBuffer = outputBuffer;
    }
    irp->UserEvent = event;
    irp->UserIosb = ioStatusBlock;
    return irp;
}

} // namespace

IRP* IoBuildDeviceIoControlRequest(ULONG ioControlCode, DEVICE_OBJECT* deviceObject, PVOID inputBuffer,
                                   ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                                   BOOLEAN internalDeviceIoControl, KEVENT* event,
                                   IO_STATUS_BLOCK* ioStatusBlock) {
    requireIrqlAtMost(PASSIVE_LEVEL, "IoBuildDeviceIoControlRequest above PASSIVE_LEVEL");
    return buildDeviceControl(false, ioControlCode, deviceObject, inputBuffer, inputBufferLength,
                              outputBuffer, outputBufferLength, internalDeviceIoControl, event,
                              ioStatusBlock);
}

IRP* buildSystemDeviceControl(ULONG ioControlCode, DEVICE_OBJECT* deviceObject, PVOID inputBuffer,
                              ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                              KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock) {
    return buildDeviceControl(true, ioControlCode, deviceObject, inputBuffer, inputBufferLength, outputBuffer,
                              outputBufferLength, FALSE, event, ioStatusBlock);
}

// Undoes the step of the last dispatch, so the next one lands on the same location: from 2 up to
// 3, then down to 2 again. The lower driver sees the same parameters, and a completion routine set
// from above stays in place. A driver that skips must not set its own routine, which would
// overwrite that one.
void IoSkipCurrentIrpStackLocation(IRP* irp) {
    ++irp->CurrentLocation;
    ++irp->Tail.Overlay.CurrentStackLocation;
}

void IoCopyCurrentIrpStackLocationToNext(IRP* irp) {
    IO_STACK_LOCATION* current = IoGetCurrentIrpStackLocation(irp);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    *next = *current;
    // The copied routine belongs to the driver above. Left in place, it would run once for each of
    // the two locations.
    clearLocation(next);
}

// The routine is stored in the next lower location, not the caller's own. Call it after
// IoCopyCurrentIrpStackLocationToNext, which would wipe it, and before sending the request.
void IoSetCompletionRoutine(IRP* irp, IO_COMPLETION_ROUTINE* routine, PVOID context, BOOLEAN invokeOnSuccess,
                            BOOLEAN invokeOnError, BOOLEAN invokeOnCancel) {
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->CompletionRoutine = routine;
    next->Context = context;
    next->Control = 0;
    if (invokeOnSuccess)
        next->Control |= SL_INVOKE_ON_SUCCESS;
    if (invokeOnError)
        next->Control |= SL_INVOKE_ON_ERROR;
    if (invokeOnCancel)
        next->Control |= SL_INVOKE_ON_CANCEL;
}

void IoMarkIrpPending(IRP* irp) {
    IoGetCurrentIrpStackLocation(irp)->Control |= SL_PENDING_RETURNED;
}

NTSTATUS IoCallDriver(DEVICE_OBJECT* deviceObject, IRP* irp) {
    return dispatch(deviceObject, irp);
}

NTSTATUS callAndWait(DEVICE_OBJECT* device, IRP* irp, KEVENT* done, IO_STATUS_BLOCK* ioStatus) {
    NTSTATUS status = IoCallDriver(device, irp);
    // Any answer but STATUS_PENDING promises that completion has already run, so the event must be
    // set; otherwise the wait below might never end. The report names the device because the
    // request may be freed by now.
    if (status != STATUS_PENDING && !KeReadStateEvent(done))
        bugCheck(DRIVER_VERIFIER_DETECTED_VIOLATION,
                 "a request returned without being completed or marked pending",
                 reinterpret_cast<ULONG_PTR>(device), ULONG_PTR(status));
    KeWaitForSingleObject(done, Executive, KernelMode, FALSE, nullptr);
    // The final status comes from the block: the value returned by the call may be just
    // STATUS_PENDING.
    return ioStatus->Status;
}

NTSTATUS callDriverForPower(DEVICE_OBJECT* deviceObject, IRP* irp) {
    t_powerCall = true;
    return dispatch(deviceObject, irp);
}

void markPowerStarted(IRP* irp) {
    // Above StackCount no driver holds the request, so there is no location to mark.
    if (irp->CurrentLocation <= irp->StackCount)
        irp->Internals->powerStarted |= 1u << locationIndex(irp);
}

void IoCompleteRequest(IRP* irp, LONG /*priorityBoost*/) {
    requireIrqlAtMost(DISPATCH_LEVEL, "IoCompleteRequest above DISPATCH_LEVEL");
    // This is the state of a request that was never sent, or whose completion has already climbed
    // past the top.
    if (irp->CurrentLocation > irp->StackCount)
        bugCheck(MULTIPLE_IRP_COMPLETE_REQUESTS, "a request completed that is not with any driver",
                 reinterpret_cast<ULONG_PTR>(irp));
    if (irp->IoStatus.Status == STATUS_PENDING)
        bugCheck(DRIVER_VERIFIER_DETECTED_VIOLATION, "a request completed with STATUS_PENDING",
                 reinterpret_cast<ULONG_PTR>(irp));
    // Only locations that got a set or query power request owe a start of the next one.
    if (!isPowerSetOrQuery(IoGetCurrentIrpStackLocation(irp)))
        irp->Internals->received = irp->Internals->powerStarted = 0;
    // Each turn steps up before calling, so a routine runs with its own driver's location current.
    // With two locations, a completion at 1 moves to 2 and runs the routine stored in 1, then
    // moves to 3, runs the one stored in 2 and leaves the loop.
    while (irp->CurrentLocation <= irp->StackCount) {
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        ++irp->CurrentLocation;
        ++irp->Tail.Overlay.CurrentStackLocation;
        irp->PendingReturned = (stack->Control & SL_PENDING_RETURNED) != 0;
        if (wantsCall(stack, irp)) {
            IO_COMPLETION_ROUTINE* routine = stack->CompletionRoutine;
            PVOID context = stack->Context;
            // A routine set by the sender of the request has no location above it, so it gets a
            // null device.
            DEVICE_OBJECT* above = irp->CurrentLocation > irp->StackCount
                                       ? nullptr
                                       : IoGetCurrentIrpStackLocation(irp)->DeviceObject;
            // Cleared before the call, because the routine may free the request or send it down
            // again.
            clearLocation(stack);
            // The routine has taken the request back, and it may already be freed, so nothing here
            // may touch it. A later IoCompleteRequest resumes from the location reached.
            if (routine(above, irp, context) == STATUS_MORE_PROCESSING_REQUIRED)
                return;
        } else {
            // When no routine runs, the pending mark is passed up here; a routine that does run
            // has to pass it on itself. Past the top there is no location to mark.
            if (irp->PendingReturned && irp->CurrentLocation <= irp->StackCount)
                IoMarkIrpPending(irp);
            clearLocation(stack);
        }
    }
    finish(irp);
}

DRIVER_CANCEL* IoSetCancelRoutine(IRP* irp, DRIVER_CANCEL* cancelRoutine) {
    // The exchange is atomic, so when a driver and IoCancelIrp both take the routine out, only one
    // of them gets it.
    return std::atomic_ref<DRIVER_CANCEL*>(irp->CancelRoutine).exchange(cancelRoutine);
}

BOOLEAN IoCancelIrp(IRP* irp) {
    // Set before the routine is taken, so the cancel routine finds the flag up. If there is none,
    // the request is only marked and FALSE is returned; wantsCall still heeds the mark at
    // completion.
    irp->Cancel = TRUE;
    DRIVER_CANCEL* routine = IoSetCancelRoutine(irp, nullptr);
    if (!routine)
        return FALSE;
    routine(IoGetCurrentIrpStackLocation(irp)->DeviceObject, irp);
    return TRUE;
}

ULONG irpsOutstanding() {
    return g_irps.load(std::memory_order_relaxed);
}

NTSTATUS invalidDeviceRequest(DEVICE_OBJECT*, IRP* irp) {
    irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    // The status is repeated as a constant because the request may be gone once it is completed.
    return STATUS_INVALID_DEVICE_REQUEST;
}

} // namespace platform::wdm
