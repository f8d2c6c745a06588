// Power: system and device set-power, wait-wake, the driver's own power requests, capabilities.

#include "flashdrv/flashupdate.h"

#include <cstring>

namespace {

// Moves the device between power states in step with the system, and lets the driver ask for a
// change of its own. A system set-power is turned into a device state; if that differs from the
// present one, the system request is parked in PowerIrp while a device request goes to the whole
// stack and reaches onDeviceSetPower on its way. Its completion then sends the parked request
// down. The driver's own requests take the same route, marked by SelfPowerIrp. The I/O count taken
// in BulkUsb_ProcessPowerIrp is held until this driver has finished with the request, which may be
// in a completion callback.
constexpr char kModuleName[] = ".\\flashpwr";

// PoStartNextPowerIrp has to be called while this driver still owns the request, so it comes
// before PoCallDriver. It tells the power manager that the next power request may be sent to this
// device.
NTSTATUS passDown(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    IoCopyCurrentIrpStackLocationToNext(Irp);
    PoStartNextPowerIrp(Irp);
    NTSTATUS ntStatus = PoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

// The device power request made for a held system request has completed: the system request
// goes on down.
NTSTATUS BulkUsb_PoRequestCompletion(DEVICE_OBJECT* /*DeviceObject*/, UCHAR /*MinorFunction*/,
                                     POWER_STATE /*PowerState*/, PVOID Context, IO_STATUS_BLOCK* IoStatus) {
    auto* deviceObject = static_cast<DEVICE_OBJECT*>(Context);
    DEVICE_EXTENSION* deviceExtension = extensionOf(deviceObject);
    KBX3_ASSERT(!deviceExtension->SelfPowerIrp);
    IRP* irp = deviceExtension->PowerIrp;
    // The parked request is forwarded whatever this status says. The returned value goes no
    // further, since the lambda in requestDevicePower drops it.
    NTSTATUS ntStatus = IoStatus->Status;
    IoCopyCurrentIrpStackLocationToNext(irp);
    PoStartNextPowerIrp(irp);
    PoCallDriver(deviceExtension->TopOfStackDeviceObject, irp);
    // Gives back the count that BulkUsb_ProcessPowerIrp took for the system request and
    // onSystemSetPower left in place.
    BulkUsb_DecrementIoCount(deviceObject);
    deviceExtension->PowerIrp = nullptr;
    return ntStatus;
}

// A device power request the driver made itself has completed.
NTSTATUS BulkUsb_PoSelfRequestCompletion(DEVICE_OBJECT* /*DeviceObject*/, UCHAR /*MinorFunction*/,
                                         POWER_STATE PowerState, PVOID Context, IO_STATUS_BLOCK* IoStatus) {
    // Context is the device object that requestDevicePower passed along; the DeviceObject argument
    // is not used.
    auto* deviceObject = static_cast<DEVICE_OBJECT*>(Context);
    DEVICE_EXTENSION* deviceExtension = extensionOf(deviceObject);
    NTSTATUS ntStatus = IoStatus->Status;
    // clang-format off
    KBX3_ASSERT(((void *)0) == deviceExtension->PowerIrp);
    // clang-format on
    if (PowerState.DeviceState < deviceExtension->PowerDownLevel)
        KeSetEvent(&deviceExtension->SelfPowerIrpEvent, 1, FALSE);
    // Pairs with the increment in BulkUsb_SelfRequestPowerIrp, and is done on failure as well as
    // success.
    BulkUsb_DecrementIoCount(deviceObject);
    if (!NT_SUCCESS(ntStatus))
        KBX3_KdPrint(4, ("Exit BulkUsb_PoSelfRequestCompletion() FAILED, ntStatus = 0x%x\n", ntStatus));
    return ntStatus;
}

using PowerCompletion = NTSTATUS(DEVICE_OBJECT*, UCHAR, POWER_STATE, PVOID, IO_STATUS_BLOCK*);

// The power manager's callback has no result: the completion's status is the requester's own.
template <PowerCompletion* Completion>
VOID NTAPI powerRequestDone(DEVICE_OBJECT* DeviceObject, UCHAR MinorFunction, POWER_STATE PowerState,
                            PVOID Context, IO_STATUS_BLOCK* IoStatus) {
    Completion(DeviceObject, MinorFunction, PowerState, Context, IoStatus);
}

// A device set-power request to the physical device object, for the whole stack; `Completion`
// hears its end with the driver's device object as context.
template <PowerCompletion* Completion>
NTSTATUS requestDevicePower(DEVICE_OBJECT* DeviceObject, POWER_STATE state) {
    return PoRequestPowerIrp(extensionOf(DeviceObject)->PhysicalDeviceObject, IRP_MN_SET_POWER, state,
                             &powerRequestDone<Completion>, DeviceObject, nullptr);
}

// Chooses a device state for the system state and holds the system request until the device has
// got there. Working gives D0. Sleeping gives D3, unless wake-up is enabled: then the capabilities
// table decides, so with DeviceState[PowerSystemSleeping3] at D2 the device goes to D2 rather than
// D3. The range test keeps the table index within the real system states.
NTSTATUS onSystemSetPower(DEVICE_OBJECT* DeviceObject, IRP* Irp, SYSTEM_POWER_STATE systemState) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    DEVICE_POWER_STATE desired = PowerDeviceD3;
    if (systemState == PowerSystemWorking)
        desired = PowerDeviceD0;
    else if (readFlag(deviceExtension->EnabledForWakeup) && systemState > PowerSystemUnspecified &&
             systemState < PowerSystemMaximum)
        desired = deviceExtension->DeviceCapabilities.DeviceState[systemState];
    KBX3_KdPrint(3, ("BulkUsb_ProcessPowerIrp() Set Power, type SystemPowerState = %s, device state %s\n",
                     SystemPowerStateString(systemState), DevicePowerStateString(desired)));
    // No change of device state is needed, so nothing is parked and passDown gives back the count.
    if (desired == deviceExtension->CurrentDevicePowerState)
        return passDown(DeviceObject, Irp);
    // Stored before the device request is made, because the completion may run before
    // PoRequestPowerIrp returns and takes the request from here.
    deviceExtension->PowerIrp = Irp;
    IoMarkIrpPending(Irp);
    POWER_STATE powerState;
    powerState.DeviceState = desired;
    NTSTATUS ntStatus = requestDevicePower<&BulkUsb_PoRequestCompletion>(DeviceObject, powerState);
    if (ntStatus != STATUS_PENDING) {
        // No device request went out: the system request fails rather than stay pending.
        deviceExtension->PowerIrp = nullptr;
        PoStartNextPowerIrp(Irp);
        Irp->IoStatus.Status = ntStatus;
        IoCompleteRequest(Irp, IO_NO_INCREMENT);
        BulkUsb_DecrementIoCount(DeviceObject);
    }
    // Also returned after the failure above: the request was marked pending, so the dispatch
    // result has to agree, and the failure itself travels in IoStatus.Status.
    return STATUS_PENDING;
}

// Going down, the new state is recorded before the request is forwarded. Going to D0, it is
// recorded by KBX3Flash_PowerIrp_Complete, once the drivers below have finished, and that routine
// also gives back the I/O count. So the count is given back here just for the other states.
NTSTATUS onDeviceSetPower(DEVICE_OBJECT* DeviceObject, IRP* Irp, DEVICE_POWER_STATE deviceState) {
    KBX3_KdPrint(3, ("BulkUsb_ProcessPowerIrp() Set Power, type DevicePowerState = %s\n",
                     DevicePowerStateString(deviceState)));
    BOOLEAN goingToD0 = BulkUsb_SetDevicePowerState(DeviceObject, deviceState);
    IoCopyCurrentIrpStackLocationToNext(Irp);
    if (goingToD0)
        IoSetCompletionRoutine(Irp, &KBX3Flash_PowerIrp_Complete, DeviceObject, TRUE, TRUE, TRUE);
    PoStartNextPowerIrp(Irp);
    NTSTATUS ntStatus = PoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
    if (!goingToD0)
        BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

// Sends the wait-wake request down and keeps this thread waiting until it completes, then asks for
// D0 and completes the request itself. It therefore has to run where blocking is allowed.
NTSTATUS onWaitWake(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    // Replaces the level chosen in BulkUsb_PnPAddDevice, and it stays replaced after this request
    // ends, so later self-suspends use the wake level too.
    deviceExtension->PowerDownLevel = deviceExtension->DeviceCapabilities.DeviceWake;
    if (deviceExtension->CurrentDevicePowerState == PowerDeviceD0 ||
        deviceExtension->DeviceCapabilities.DeviceWake > deviceExtension->CurrentDevicePowerState) {
        Irp->IoStatus.Status = STATUS_INVALID_DEVICE_STATE;
        IoCompleteRequest(Irp, IO_NO_INCREMENT);
        BulkUsb_DecrementIoCount(DeviceObject);
        return STATUS_INVALID_DEVICE_STATE;
    }
    // Set before the request goes down, so a system set-power that arrives during the wait takes
    // its state from the capabilities table instead of D3.
    writeFlag(deviceExtension->EnabledForWakeup, TRUE);
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(Irp);
    // The completion routine stops the completion, which keeps the request valid for reading its
    // status and completing it below.
    IoSetCompletionRoutine(Irp, &KBX3Flash_IrpCompletionRoutine, &event, TRUE, TRUE, TRUE);
    PoStartNextPowerIrp(Irp);
    NTSTATUS ntStatus = PoCallDriver(deviceExtension->TopOfStackDeviceObject, Irp);
    if (ntStatus == STATUS_PENDING)
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
    // Asked for on any outcome of the wait, and the result is ignored. If the device is already in
    // D0, BulkUsb_SelfRequestPowerIrp returns without sending a request.
    BulkUsb_SelfSuspendOrActivate(DeviceObject, FALSE);
    writeFlag(deviceExtension->EnabledForWakeup, FALSE);
    ntStatus = Irp->IoStatus.Status;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

} // namespace

NTSTATUS NTAPI BulkUsb_ProcessPowerIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    IO_STACK_LOCATION* irpStack = IoGetCurrentIrpStackLocation(Irp);
    KBX3_KdPrint(3, (" BulkUsb_ProcessPowerIrp() IRP_MJ_POWER\n"));
    BulkUsb_IncrementIoCount(DeviceObject);
    NTSTATUS ntStatus;
    switch (irpStack->MinorFunction) {
    case IRP_MN_WAIT_WAKE:
        ntStatus = onWaitWake(DeviceObject, Irp);
        break;
    case IRP_MN_SET_POWER:
        ntStatus = irpStack->Parameters.Power.Type == SystemPowerState
                       ? onSystemSetPower(DeviceObject, Irp, irpStack->Parameters.Power.State.SystemState)
                       : onDeviceSetPower(DeviceObject, Irp, irpStack->Parameters.Power.State.DeviceState);
        break;
    case IRP_MN_QUERY_POWER:
        ntStatus = passDown(DeviceObject, Irp);
        break;
    default:
        KBX3_KdPrint(3, ("BulkUsb_ProcessPowerIrp() UNKNOWN POWER MESSAGE (%x)\n", irpStack->MinorFunction));
        ntStatus = passDown(DeviceObject, Irp);
        break;
    }
    KBX3_KdPrint(3, ("Exit BulkUsb_ProcessPowerIrp()  ntStatus = 0x%x\n", ntStatus));
    return ntStatus;
}

// The return value tells onDeviceSetPower whether a completion routine is needed: TRUE for D0
// only. D1 to D3 are recorded at once and give FALSE; an out-of-range state also gives FALSE but
// leaves the recorded state alone.
BOOLEAN BulkUsb_SetDevicePowerState(DEVICE_OBJECT* DeviceObject, DEVICE_POWER_STATE DeviceState) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    switch (DeviceState) {
    case PowerDeviceD0:
        return TRUE; // set by the completion once the device below is up
    case PowerDeviceD1:
    case PowerDeviceD2:
    case PowerDeviceD3:
        deviceExtension->CurrentDevicePowerState = DeviceState;
        return FALSE;
    default:
        KBX3_KdPrint(3, (" Bogus DeviceState = %x\n", DeviceState));
        return FALSE;
    }
}

NTSTATUS NTAPI KBX3Flash_PowerIrp_Complete(DEVICE_OBJECT* /*NullDeviceObject*/, IRP* Irp, PVOID Context) {
    auto* deviceObject = static_cast<DEVICE_OBJECT*>(Context);
    DEVICE_EXTENSION* deviceExtension = extensionOf(deviceObject);
    if (Irp->PendingReturned)
        IoMarkIrpPending(Irp);
    IO_STACK_LOCATION* irpStack = IoGetCurrentIrpStackLocation(Irp);
    KBX3_ASSERT(irpStack->MajorFunction == 0x16);
    KBX3_ASSERT(irpStack->MinorFunction == 0x02);
    // clang-format off
    KBX3_ASSERT(irpStack->Parameters.Power.Type==DevicePowerState);
    KBX3_ASSERT(irpStack->Parameters.Power.State.DeviceState==PowerDeviceD0);
    // clang-format on
    deviceExtension->CurrentDevicePowerState = PowerDeviceD0;
    Irp->IoStatus.Status = STATUS_SUCCESS;
    BulkUsb_DecrementIoCount(deviceObject);
    KBX3_KdPrint(4, ("exit KBX3Flash_PowerIrp_Complete()\n"));
    return STATUS_SUCCESS;
}

// STATUS_SUCCESS is also returned when nothing was requested, so a caller cannot take it as proof
// that the power state changed. A device that is stopped, removed or about to be gets
// STATUS_DELETE_PENDING.
NTSTATUS BulkUsb_SelfSuspendOrActivate(DEVICE_OBJECT* DeviceObject, BOOLEAN fSuspend) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    if (!BulkUsb_CanAcceptIoRequests(DeviceObject)) {
        KBX3_KdPrint(3, ("ABORTING BulkUsb_SelfSuspendOrActivate()\n"));
        return STATUS_DELETE_PENDING;
    }
    // One power change at a time: a parked system request or an earlier request of the driver's
    // own makes this call do nothing.
    if (deviceExtension->PowerIrp || deviceExtension->SelfPowerIrp) {
        KBX3_KdPrint(5, ("BulkUsb_SelfSuspendOrActivate() a power request is under way\n"));
        return STATUS_SUCCESS;
    }
    DEVICE_POWER_STATE level = deviceExtension->PowerDownLevel;
    // Checked for activation as well as suspension. Without a usable level below D0 the driver
    // does not suspend itself, so there is nothing to bring back either.
    if (level == PowerDeviceUnspecified || level == PowerDeviceD0 || level >= PowerDeviceMaximum) {
        KBX3_KdPrint(5, ("BulkUsb_SelfSuspendOrActivate() no level to power down to\n"));
        return STATUS_SUCCESS;
    }
    POWER_STATE powerState;
    // With PowerDownLevel at D2, TRUE asks for D2 and FALSE asks for D0.
    powerState.DeviceState = fSuspend ? level : PowerDeviceD0;
    return BulkUsb_SelfRequestPowerIrp(DeviceObject, powerState);
}

NTSTATUS BulkUsb_SelfRequestPowerIrp(DEVICE_OBJECT* DeviceObject, POWER_STATE PowerState) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    KBX3_ASSERT(!deviceExtension->SelfPowerIrp);
    if (PowerState.DeviceState == deviceExtension->CurrentDevicePowerState)
        return STATUS_SUCCESS;
    KBX3_KdPrint(
        4, ("BulkUsb_SelfRequestPowerIrp() to state %s\n", DevicePowerStateString(PowerState.DeviceState)));
    // Taken before the request is sent, because its completion gives the count back and may run
    // before the call returns.
    BulkUsb_IncrementIoCount(DeviceObject);
    deviceExtension->SelfPowerIrp = TRUE;
    NTSTATUS ntStatus = requestDevicePower<&BulkUsb_PoSelfRequestCompletion>(DeviceObject, PowerState);
    if (ntStatus != STATUS_PENDING) {
        KBX3_KdPrint(4, ("BulkUsb_SelfRequestPowerIrp() to state %s FAILED, status = 0x%x\n",
                         DevicePowerStateString(PowerState.DeviceState), ntStatus));
        // Nothing went out, so nothing will complete: give back what was taken for it.
        deviceExtension->SelfPowerIrp = FALSE;
        BulkUsb_DecrementIoCount(DeviceObject);
        return ntStatus;
    }
    // Device states count upwards as power falls, so with a level of D2 a request for D0 waits
    // here, while one for D2 returns without waiting. BulkUsb_PoSelfRequestCompletion makes the
    // same comparison before it sets the event; the two must stay alike, or a waiter could be left
    // with nobody to wake it.
    if (PowerState.DeviceState < deviceExtension->PowerDownLevel)
        KeWaitForSingleObject(&deviceExtension->SelfPowerIrpEvent, Executive, KernelMode, FALSE, nullptr);
    deviceExtension->SelfPowerIrp = FALSE;
    return STATUS_SUCCESS;
}

// Asks the drivers below for the device's capabilities with a request built here, and blocks until
// the answer is in. The caller owns the structure, whose earlier contents are overwritten once the
// request has been allocated.
NTSTATUS BulkUsb_QueryCapabilities(DEVICE_OBJECT* LowerDeviceObject,
                                   DEVICE_CAPABILITIES* DeviceCapabilities) {
    if (KeGetCurrentIrql() > APC_LEVEL) {
        DbgPrint("EX: Pageable code called at IRQL %d\n", KeGetCurrentIrql());
        KBX3_ASSERT(FALSE);
    }
    // Sized for the drivers below alone. This driver has no stack location of its own in the
    // request, so everything is set up through the next one.
    IRP* irp = IoAllocateIrp(LowerDeviceObject->StackSize, FALSE);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The size and version tell the drivers below which layout they are filling in, and -1 marks
    // the address and UI number as not known.
    std::memset(DeviceCapabilities, 0, sizeof(DEVICE_CAPABILITIES));
    DeviceCapabilities->Size = sizeof(DEVICE_CAPABILITIES);
    DeviceCapabilities->Version = 1;
    DeviceCapabilities->Address = ULONG(-1);
    DeviceCapabilities->UINumber = ULONG(-1);
    IO_STACK_LOCATION* nextStack = IoGetNextIrpStackLocation(irp);
    nextStack->MajorFunction = IRP_MJ_PNP;
    nextStack->MinorFunction = IRP_MN_QUERY_CAPABILITIES;
    nextStack->Parameters.DeviceCapabilities.Capabilities = DeviceCapabilities;
    // Plug and play requests must start out with this status, so that one no driver handles comes
    // back as a failure and not as a success.
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    // The routine keeps the I/O manager from finishing off the request, so IoStatus can still be
    // read after the wait and IoFreeIrp is ours to call.
    IoSetCompletionRoutine(irp, &KBX3Flash_IrpCompletionRoutine, &event, TRUE, TRUE, TRUE);
    NTSTATUS ntStatus = IoCallDriver(LowerDeviceObject, irp);
    KBX3_KdPrint(3, (" BulkUsb_QueryCapabilities() ntStatus from IoCallDriver to PCI = 0x%x\n", ntStatus));
    if (ntStatus == STATUS_PENDING)
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
    ntStatus = irp->IoStatus.Status;
    if (!NT_SUCCESS(ntStatus))
        KBX3_KdPrint(2, ("BulkUsb_QueryCapabilities() failed\n"));
    IoFreeIrp(irp);
    return ntStatus;
}
