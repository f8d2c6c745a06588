// The interface's PDO: what a USB hub answers for the device on its port, by the system's
// plug-and-play requests.

#include "sim/winbus/bus.h"

namespace {

// The interface class a hub registers for every device on its ports (usbiodef.h's
// GUID_DEVINTERFACE_USB_DEVICE): programs find USB devices by it, in every mode.
constexpr GUID kUsbDeviceClass = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// The device's USB interface announced or withdrawn; registered at its first start.
void announceUsbInterface(Child* child, bool on) {
    if (on && !child->usbInterface.Buffer) {
        GUID usbClass = kUsbDeviceClass;
        IoRegisterDeviceInterface(child->self, &usbClass, nullptr, &child->usbInterface);
    }
    if (child->usbInterface.Buffer)
        IoSetDeviceInterfaceState(&child->usbInterface, on);
}

NTSTATUS queryId(Child* child, IRP* irp) {
    const simbus::UsbIdentity* identity = child->identity;
    WCHAR* id = nullptr;
    switch (IoGetCurrentIrpStackLocation(irp)->Parameters.QueryId.IdType) {
    case BusQueryDeviceID:
        id = idCopy(identity->deviceId, false);
        break;
    case BusQueryHardwareIDs:
        id = idCopy(identity->hardwareIds, true);
        break;
    case BusQueryCompatibleIDs:
        id = idCopy(identity->compatibleIds, true);
        break;
    case BusQueryInstanceID:
        // The port's number: one port, one instance, whatever the mode.
        id = idCopy(u"1", false);
        break;
    default:
        return completeRequest(irp, irp->IoStatus.Status, irp->IoStatus.Information);
    }
    if (!id)
        return completeRequest(irp, STATUS_INSUFFICIENT_RESOURCES);
    return completeRequest(irp, STATUS_SUCCESS, reinterpret_cast<ULONG_PTR>(id));
}

NTSTATUS queryText(Child* child, IRP* irp) {
    if (IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceText.DeviceTextType != DeviceTextDescription)
        return completeRequest(irp, irp->IoStatus.Status, irp->IoStatus.Information);
    WCHAR* text = idCopy(child->identity->product, false);
    if (!text)
        return completeRequest(irp, STATUS_INSUFFICIENT_RESOURCES);
    return completeRequest(irp, STATUS_SUCCESS, reinterpret_cast<ULONG_PTR>(text));
}

// A removable USB device that sleeps in D2 and may wake the system from it.
NTSTATUS queryCapabilities(IRP* irp) {
    DEVICE_CAPABILITIES* caps = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceCapabilities.Capabilities;
    if (!caps || caps->Version != 1 || caps->Size < sizeof(DEVICE_CAPABILITIES))
        return completeRequest(irp, STATUS_UNSUCCESSFUL);
    caps->DeviceD2 = 1;
    caps->Removable = 1;
    caps->SurpriseRemovalOK = 1;
    caps->WakeFromD2 = 1;
    caps->Address = 1;
    caps->UINumber = 1;
    caps->DeviceState[PowerSystemWorking] = PowerDeviceD0;
    caps->DeviceState[PowerSystemSleeping1] = PowerDeviceD2;
    caps->DeviceState[PowerSystemSleeping2] = PowerDeviceD2;
    caps->DeviceState[PowerSystemSleeping3] = PowerDeviceD2;
    caps->DeviceState[PowerSystemHibernate] = PowerDeviceD3;
    caps->DeviceState[PowerSystemShutdown] = PowerDeviceD3;
    caps->SystemWake = PowerSystemSleeping3;
    caps->DeviceWake = PowerDeviceD2;
    return completeRequest(irp, STATUS_SUCCESS);
}

NTSTATUS targetRelation(Child* child, IRP* irp) {
    if (IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceRelations.Type != TargetDeviceRelation)
        return completeRequest(irp, irp->IoStatus.Status, irp->IoStatus.Information);
    auto* relations =
        static_cast<DEVICE_RELATIONS*>(ExAllocatePoolWithTag(PagedPool, sizeof(DEVICE_RELATIONS), kPoolTag));
    if (!relations)
        return completeRequest(irp, STATUS_INSUFFICIENT_RESOURCES);
    ObReferenceObject(child->self);
    relations->Count = 1;
    relations->Objects[0] = child->self;
    return completeRequest(irp, STATUS_SUCCESS, reinterpret_cast<ULONG_PTR>(relations));
}

// Removed: a device still on the port keeps its PDO for the next start, as a hub's does; one
// unplugged goes now.
NTSTATUS removeChild(Child* child, IRP* irp) {
    Bus* bus = child->bus;
    LIST_ENTRY failed;
    InitializeListHead(&failed);
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    child->started = false;
    child->configuration = 0;
    bool gone = !child->present;
    if (gone && bus->child == child->self)
        bus->child = nullptr;
    if (gone)
        failWaiting(bus, &failed);
    KeReleaseSpinLock(&bus->lock, irql);
    completeFailed(&failed);
    announceUsbInterface(child, false);
    if (gone)
        RtlFreeUnicodeString(&child->usbInterface);
    completeRequest(irp, STATUS_SUCCESS);
    if (gone)
        IoDeleteDevice(child->self);
    return STATUS_SUCCESS;
}

} // namespace

DEVICE_OBJECT* makeChild(Bus* bus, const simbus::UsbIdentity* identity) {
    DEVICE_OBJECT* device = nullptr;
    if (!NT_SUCCESS(IoCreateDevice(bus->self->DriverObject, sizeof(Child), nullptr, FILE_DEVICE_UNKNOWN,
                                   FILE_AUTOGENERATED_DEVICE_NAME, FALSE, &device)))
        return nullptr;
    Child* child = childOf(device);
    RtlZeroMemory(child, sizeof(Child));
    child->common.isBus = false;
    child->bus = bus;
    child->self = device;
    child->identity = identity;
    child->present = true;
    device->Flags |= DO_POWER_PAGABLE;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return device;
}

NTSTATUS childPnp(Child* child, IRP* irp) {
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
        child->started = true;
        child->surpriseRemoved = false;
        announceUsbInterface(child, true);
        return completeRequest(irp, STATUS_SUCCESS);
    case IRP_MN_QUERY_ID:
        return queryId(child, irp);
    case IRP_MN_QUERY_DEVICE_TEXT:
        return queryText(child, irp);
    case IRP_MN_QUERY_CAPABILITIES:
        return queryCapabilities(irp);
    case IRP_MN_QUERY_DEVICE_RELATIONS:
        return targetRelation(child, irp);
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        return completeRequest(irp, STATUS_SUCCESS);
    case IRP_MN_STOP_DEVICE:
        child->started = false;
        announceUsbInterface(child, false);
        return completeRequest(irp, STATUS_SUCCESS);
    case IRP_MN_SURPRISE_REMOVAL:
        child->surpriseRemoved = true;
        announceUsbInterface(child, false);
        return completeRequest(irp, STATUS_SUCCESS);
    case IRP_MN_REMOVE_DEVICE:
        return removeChild(child, irp);
    default:
        // What a bus driver does not handle it leaves as it found it.
        return completeRequest(irp, irp->IoStatus.Status, irp->IoStatus.Information);
    }
}
