// simbus.sys: entry, dispatch by device kind, the helpers both kinds use.

#include "sim/winbus/bus.h"

#include "platform/base/callconv.h"

namespace {

NTSTATUS NTAPI dispatchPnp(DEVICE_OBJECT* device, IRP* irp) {
    CommonExtension* common = commonOf(device);
    return common->isBus ? busPnp(busOf(device), irp) : childPnp(childOf(device), irp);
}

// Power: the bus passes the system's requests down its stack; the child's port has nothing to
// power and agrees to every state. A wait-wake is not offered.
NTSTATUS NTAPI dispatchPower(DEVICE_OBJECT* device, IRP* irp) {
    PoStartNextPowerIrp(irp);
    if (commonOf(device)->isBus) {
        IoSkipCurrentIrpStackLocation(irp);
        return PoCallDriver(busOf(device)->lower, irp);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MinorFunction == IRP_MN_SET_POWER || stack->MinorFunction == IRP_MN_QUERY_POWER)
        return completeRequest(irp, STATUS_SUCCESS);
    if (stack->MinorFunction == IRP_MN_WAIT_WAKE)
        return completeRequest(irp, STATUS_NOT_SUPPORTED);
    return completeRequest(irp, irp->IoStatus.Status);
}

// Opens and closes reach the bus's device only: programs send it the control requests.
NTSTATUS NTAPI dispatchCreateClose(DEVICE_OBJECT* device, IRP* irp) {
    return completeRequest(irp, commonOf(device)->isBus ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_REQUEST);
}

NTSTATUS NTAPI dispatchControl(DEVICE_OBJECT* device, IRP* irp) {
    if (!commonOf(device)->isBus)
        return completeRequest(irp, STATUS_INVALID_DEVICE_REQUEST);
    return busControl(busOf(device), irp);
}

NTSTATUS NTAPI dispatchInternalControl(DEVICE_OBJECT* device, IRP* irp) {
    if (commonOf(device)->isBus)
        return completeRequest(irp, STATUS_INVALID_DEVICE_REQUEST);
    return childSubmit(childOf(device), irp);
}

NTSTATUS NTAPI dispatchSystemControl(DEVICE_OBJECT* device, IRP* irp) {
    if (commonOf(device)->isBus) {
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(busOf(device)->lower, irp);
    }
    return completeRequest(irp, irp->IoStatus.Status);
}

VOID NTAPI unload(DRIVER_OBJECT*) {}

} // namespace

void widen(WCHAR* to, const char16_t* from, SIZE_T count) {
    for (SIZE_T i = 0; i < count; ++i)
        to[i] = WCHAR(from[i]);
}

WCHAR* idCopy(const char16_t* text, bool list) {
    SIZE_T units = 0;
    while (text[units] || (list && text[units + 1]))
        ++units;
    units += list ? 2 : 1;
    auto* copy = static_cast<WCHAR*>(ExAllocatePoolWithTag(PagedPool, units * sizeof(WCHAR), kPoolTag));
    if (copy)
        widen(copy, text, units);
    return copy;
}

PLATFORM_EXPORT NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING*) {
    driver->MajorFunction[IRP_MJ_CREATE] = &dispatchCreateClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = &dispatchCreateClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &dispatchControl;
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = &dispatchInternalControl;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &dispatchSystemControl;
    driver->MajorFunction[IRP_MJ_PNP] = &dispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &dispatchPower;
    driver->DriverExtension->AddDevice = &busAddDevice;
    driver->DriverUnload = &unload;
    return STATUS_SUCCESS;
}
