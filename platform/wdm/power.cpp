/*
 * Sends power requests down device stacks and holds the system power state. PoRequestPowerIrp for
 * device states and setSystemPowerState for system states both end in sendPowerRequest, whose
 * completion routine requestDone reports the final status and frees the request. A system move
 * visits the started stacks one by one, waiting on an event for each. g_systemState changes only
 * after the whole round is done.
 */
#include "platform/wdm/power.h"

#include "platform/wdm/irql.h"
#include "platform/wdm/pnp.h"

#include <atomic>

namespace platform::wdm {

namespace {

// Carries the requester's arguments from sendPowerRequest to requestDone, which deletes it.
struct PowerRequest {
    DEVICE_OBJECT* target; // the device the requester named
    UCHAR minor;
    POWER_STATE state;
    REQUEST_POWER_COMPLETE* completion;
    PVOID context;
};

std::atomic<SYSTEM_POWER_STATE> g_systemState{PowerSystemWorking};

// Completion of the manager's own top stack location.
NTSTATUS requestDone(DEVICE_OBJECT*, IRP* irp, PVOID context) {
    auto* request = static_cast<PowerRequest*>(context);
    verifyPowerStarted(irp);
    // The routine gets a pointer into the request itself, so it runs before IoFreeIrp and must not
    // keep that pointer.
    if (request->completion)
        request->completion(request->target, request->minor, request->state, request->context,
                            &irp->IoStatus);
    delete request;
    IoFreeIrp(irp);
    // The request is already freed here; this status stops the I/O manager from completing it
    // further.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS sendPowerRequest(DEVICE_OBJECT* deviceObject, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state,
                          REQUEST_POWER_COMPLETE* completion, PVOID context, IRP** out) {
    DEVICE_OBJECT* top = IoGetAttachedDevice(deviceObject);
    // One location more than the stack needs: a stack of 3 gets 4, and the extra one holds the
    // manager's completion.
    IRP* irp = allocateSystemIrp(CCHAR(top->StackSize + 1), nullptr, nullptr);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto* request = new PowerRequest{deviceObject, minor, state, completion, context};
    // The manager takes the top location for itself, as a driver above the stack would, and
    // catches the completion from there.
    --irp->CurrentLocation;
    --irp->Tail.Overlay.CurrentStackLocation;
    IoSetCompletionRoutine(irp, &requestDone, request, TRUE, TRUE, TRUE);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_POWER;
    next->MinorFunction = minor;
    // A wait-wake request carries a bare system state in its own parameter layout, so `type` goes
    // unused.
    if (minor == IRP_MN_WAIT_WAKE) {
        next->Parameters.WaitWake.PowerState = state.SystemState;
    } else {
        next->Parameters.Power.Type = type;
        next->Parameters.Power.State = state;
    }
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    // Stored before the send, because the request may complete and be freed before PoCallDriver
    // returns; neither `irp` nor `request` may be touched after that call.
    if (out)
        *out = irp;
    PoCallDriver(top, irp);
    return STATUS_PENDING;
}

// Lives on the stack of sendSystemRequest, which cannot return until the event is set.
struct SystemRequest {
    KEVENT done;
    NTSTATUS status;
};

void systemRequestDone(DEVICE_OBJECT*, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus) {
    auto* request = static_cast<SystemRequest*>(context);
    // Status first: once the event is set the waiter may return and this record is gone.
    request->status = ioStatus->Status;
    KeSetEvent(&request->done, IO_NO_INCREMENT, FALSE);
}

// One system power request to one stack, waited for.
NTSTATUS sendSystemRequest(DEVICE_OBJECT* pdo, UCHAR minor, SYSTEM_POWER_STATE state) {
    SystemRequest request{};
    KeInitializeEvent(&request.done, NotificationEvent, FALSE);
    POWER_STATE s;
    s.SystemState = state;
    NTSTATUS status =
        sendPowerRequest(pdo, minor, SystemPowerState, s, &systemRequestDone, &request, nullptr);
    // Nothing was sent, so no completion would ever set the event.
    if (status != STATUS_PENDING)
        return status;
    KeWaitForSingleObject(&request.done, Executive, KernelMode, FALSE, nullptr);
    return request.status;
}

// With stacks started as A, B, C, sleeping queries C, B, A and then sets C, B, A, while waking
// sets A, B, C. A refused query returns before any set request goes out.
NTSTATUS moveSystem(SYSTEM_POWER_STATE state) {
    auto stacks = startedPhysicalDevices();
    if (state != PowerSystemWorking) {
        // The last stack started is asked first, as it is put to sleep first.
        for (auto it = stacks.rbegin(); it != stacks.rend(); ++it) {
            NTSTATUS status = sendSystemRequest(*it, IRP_MN_QUERY_POWER, state);
            // STATUS_NOT_SUPPORTED is the status the request started with, so it means no driver
            // answered, not that one refused.
            if (!NT_SUCCESS(status) && status != STATUS_NOT_SUPPORTED)
                return status;
        }
        for (auto it = stacks.rbegin(); it != stacks.rend(); ++it)
            sendSystemRequest(*it, IRP_MN_SET_POWER, state);
    } else {
        for (DEVICE_OBJECT* pdo : stacks)
            sendSystemRequest(pdo, IRP_MN_SET_POWER, state);
    }
    g_systemState.store(state);
    return STATUS_SUCCESS;
}

} // namespace

NTSTATUS PoCallDriver(DEVICE_OBJECT* deviceObject, IRP* irp) {
    return callDriverForPower(deviceObject, irp);
}

void PoStartNextPowerIrp(IRP* irp) {
    requireIrqlAtMost(DISPATCH_LEVEL, "PoStartNextPowerIrp above DISPATCH_LEVEL");
    markPowerStarted(irp);
}

POWER_STATE PoSetPowerState(DEVICE_OBJECT* deviceObject, POWER_STATE_TYPE type, POWER_STATE state) {
    // Only device states are kept; the system's is the power manager's own.
    return type == DevicePowerState ? exchangeDevicePowerState(deviceObject, state) : POWER_STATE{};
}

NTSTATUS PoRequestPowerIrp(DEVICE_OBJECT* deviceObject, UCHAR minorFunction, POWER_STATE powerState,
                           REQUEST_POWER_COMPLETE* completionFunction, PVOID context, IRP** irp) {
    requireIrqlAtMost(DISPATCH_LEVEL, "PoRequestPowerIrp above DISPATCH_LEVEL");
    if (minorFunction != IRP_MN_SET_POWER && minorFunction != IRP_MN_QUERY_POWER &&
        minorFunction != IRP_MN_WAIT_WAKE)
        return STATUS_INVALID_PARAMETER;
    return sendPowerRequest(deviceObject, minorFunction, DevicePowerState, powerState, completionFunction,
                            context, irp);
}

SYSTEM_POWER_STATE systemPowerState() {
    return g_systemState.load();
}

NTSTATUS setSystemPowerState(SYSTEM_POWER_STATE state) {
    // Accepts 1 (working) and 2 to 4 (sleeping); hibernate, 5, and shutdown, 6, are rejected.
    if (state != PowerSystemWorking && (state < PowerSystemSleeping1 || state > PowerSystemSleeping3))
        return STATUS_INVALID_PARAMETER;
    return runOnPnpThread([state] { return moveSystem(state); });
}

} // namespace platform::wdm
