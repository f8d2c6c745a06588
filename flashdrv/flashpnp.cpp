// Plug and play: add-device, start, stop and removal.

#include "flashdrv/flashupdate.h"

#include <cstring>

namespace {

// Takes the device through its plug and play life: creates and attaches the device object, starts
// it by reading descriptors and choosing a configuration, and takes it down on stop or removal.
// BulkUsb_ProcessPnPIrp takes one I/O count on entry and hands the request to a handler, which
// gives that count back. The flags in the device extension are the shared state: the handlers
// write them, and BulkUsb_CanAcceptIoRequests reads them to turn other work away. One more count,
// taken in BulkUsb_PnPAddDevice, lasts until onRemove, which waits for the total to reach zero
// before it frees the device.
constexpr char kModuleName[] = ".\\flashpnp";

// The four query and cancel requests while the device is not started: not ours to judge.
NTSTATUS skipAndPassDown(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    // No completion routine is needed here, so the driver below can reuse this stack location.
    // IoStatus.Status stays as it arrived.
    IoSkipCurrentIrpStackLocation(Irp);
    NTSTATUS ntStatus = IoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

// A failure gathered so far completes the request; otherwise it goes down the stack.
NTSTATUS passDown(DEVICE_OBJECT* DeviceObject, IRP* Irp, NTSTATUS ntStatus) {
    if (!NT_SUCCESS(ntStatus)) {
        Irp->IoStatus.Status = ntStatus;
        IoCompleteRequest(Irp, IO_NO_INCREMENT);
        BulkUsb_DecrementIoCount(DeviceObject);
        KBX3_KdPrint(5, ("BulkUsb_ProcessPnPIrp() Exit BulkUsb_ProcessPnPIrp FAILURE %x\n", ntStatus));
        return ntStatus;
    }
    // From IoCallDriver on, the request belongs to the drivers below, so only the returned status
    // is used afterwards. The I/O count is given back after the call because the extension is read
    // to make it.
    IoCopyCurrentIrpStackLocationToNext(Irp);
    KBX3_KdPrint(5, ("BulkUsb_ProcessPnPIrp() Passing PnP Irp down, status = %x\n", ntStatus));
    ntStatus = IoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
    BulkUsb_DecrementIoCount(DeviceObject);
    KBX3_KdPrint(5, ("BulkUsb_ProcessPnPIrp() Exit BulkUsb_ProcessPnPIrp %x\n", ntStatus));
    return ntStatus;
}

// The drivers below must start the device before it can answer USB requests, so the request goes
// down first and this thread waits for it. KBX3Flash_IrpCompletionRoutine halts the completion,
// which makes the request ours again until IoCompleteRequest.
NTSTATUS onStart(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    KEVENT startDeviceEvent;
    KeInitializeEvent(&startDeviceEvent, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(Irp);
    IoSetCompletionRoutine(Irp, &KBX3Flash_IrpCompletionRoutine, &startDeviceEvent, TRUE, TRUE, TRUE);
    NTSTATUS ntStatus = IoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
    // The event lives on this stack frame, so the wait has no timeout: returning early would leave
    // the completion routine signalling dead memory.
    if (ntStatus == STATUS_PENDING)
        KeWaitForSingleObject(&startDeviceEvent, Executive, KernelMode, FALSE, nullptr);
    // The value IoCallDriver returned may just be STATUS_PENDING; the real outcome is in the
    // request.
    ntStatus = Irp->IoStatus.Status;
    if (NT_SUCCESS(ntStatus)) {
        ntStatus = BulkUsb_StartDevice(DeviceObject);
        // The driver's own result replaces the success from below, so a failed BulkUsb_StartDevice
        // is reported as a failed start. A failure from below is left as it stands.
        Irp->IoStatus.Status = ntStatus;
    }
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

// The hardware is already gone, so this just marks the device as removed and forwards the request.
// The device object stays, still holding its lifetime count, until the remove request reaches
// onRemove.
NTSTATUS onSurpriseRemoval(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    KBX3_KdPrint(3, ("BulkUsb_ProcessPnPIrp() IRP_MN_SURPRISE_REMOVAL\n"));
    BulkUsb_DecrementIoCount(DeviceObject);
    writeFlag(extensionOf(DeviceObject)->DeviceRemoved, TRUE);
    Irp->IoStatus.Status = STATUS_SUCCESS;
    IoCopyCurrentIrpStackLocationToNext(Irp);
    return IoCallDriver(extensionOf(DeviceObject)->TopOfStackDeviceObject, Irp);
}

// Order matters throughout. With an otherwise idle device the count is 2 here: 1 for its lifetime
// and 1 for this request. The first decrement leaves 1, the second leaves 0, and reaching 0
// signals RemoveEvent. Another request still running would keep the count at 1 and hold the
// teardown back.
NTSTATUS onRemove(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    BulkUsb_DecrementIoCount(DeviceObject);
    // Raised before the wait, so that BulkUsb_CanAcceptIoRequests refuses new work while the count
    // drains.
    writeFlag(deviceExtension->DeviceRemoved, TRUE);
    IoCopyCurrentIrpStackLocationToNext(Irp);
    DEVICE_OBJECT* below = deviceExtension->TopOfStackDeviceObject;
    NTSTATUS ntStatus = IoCallDriver(below, Irp);
    // The count held for the device's lifetime goes; then every request still running finishes.
    BulkUsb_DecrementIoCount(DeviceObject);
    KeWaitForSingleObject(&deviceExtension->RemoveEvent, Executive, KernelMode, FALSE, nullptr);
    // Must come before IoDeleteDevice: the link name and the block pointers it works from are kept
    // in the device extension, which goes with the device object.
    BulkUsb_RemoveDevice(DeviceObject);
    KBX3_KdPrint(2, ("BulkUsb_ProcessPnPIrp() Detaching from %08X\n", traceAddress(below)));
    IoDetachDevice(below);
    KBX3_KdPrint(2, ("BulkUsb_ProcessPnPIrp() Deleting %08X\n", traceAddress(DeviceObject)));
    // DeviceObject and its extension must not be touched after this call; the return value comes
    // from a local.
    IoDeleteDevice(DeviceObject);
    return ntStatus;
}

// Query and cancel requests on a started device: set or clear the flag, and succeed.
NTSTATUS onQueryOrCancel(DEVICE_OBJECT* DeviceObject, IRP* Irp, UCHAR minor) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    if (!readFlag(deviceExtension->DeviceStarted))
        return skipAndPassDown(DeviceObject, Irp);
    switch (minor) {
    case IRP_MN_QUERY_REMOVE_DEVICE:
        // The flag goes up before the wait, so new requests are already being refused while this
        // thread waits on those under way.
        writeFlag(deviceExtension->RemoveDeviceRequested, TRUE);
        KeWaitForSingleObject(&deviceExtension->NoPendingIoEvent, Executive, KernelMode, FALSE, nullptr);
        break;
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        writeFlag(deviceExtension->RemoveDeviceRequested, FALSE);
        break;
    case IRP_MN_QUERY_STOP_DEVICE:
        writeFlag(deviceExtension->StopDeviceRequested, TRUE);
        break;
    // Of the minors BulkUsb_ProcessPnPIrp routes here, IRP_MN_CANCEL_STOP_DEVICE is the one left
    // for this branch. Any further minor routed here would clear the stop flag too, unless it gets
    // its own case.
    default:
        writeFlag(deviceExtension->StopDeviceRequested, FALSE);
        break;
    }
    Irp->IoStatus.Status = STATUS_SUCCESS;
    return passDown(DeviceObject, Irp, STATUS_SUCCESS);
}

} // namespace

NTSTATUS NTAPI BulkUsb_PnPAddDevice(DRIVER_OBJECT* DriverObject, DEVICE_OBJECT* PhysicalDeviceObject) {
    KBX3_KdPrint(2, ("enter BulkUsb_PnPAddDevice()\n"));
    DEVICE_OBJECT* deviceObject = nullptr;
    NTSTATUS ntStatus = BulkUsb_CreateDeviceObject(DriverObject, PhysicalDeviceObject, &deviceObject);
    if (NT_SUCCESS(ntStatus)) {
        DEVICE_EXTENSION* deviceExtension = extensionOf(deviceObject);
        deviceObject->Flags &= ~DO_DEVICE_INITIALIZING;
        deviceObject->Flags |= DO_BUFFERED_IO | DO_POWER_PAGABLE;
        deviceExtension->PhysicalDeviceObject = PhysicalDeviceObject;
        deviceExtension->TopOfStackDeviceObject =
            IoAttachDeviceToDeviceStack(deviceObject, PhysicalDeviceObject);
        if (!deviceExtension->TopOfStackDeviceObject) {
            // The physical device went away under us: nothing to drive.
            UNICODE_STRING linkName;
            RtlInitUnicodeString(&linkName, deviceExtension->DeviceLinkNameBuffer);
            IoDeleteSymbolicLink(&linkName);
            IoDeleteDevice(deviceObject);
            ntStatus = STATUS_NO_SUCH_DEVICE;
        }
    }
    if (NT_SUCCESS(ntStatus)) {
        DEVICE_EXTENSION* deviceExtension = extensionOf(deviceObject);
        BulkUsb_QueryCapabilities(deviceExtension->TopOfStackDeviceObject,
                                  &deviceExtension->DeviceCapabilities);
        deviceExtension->PowerDownLevel = PowerDeviceUnspecified;
        for (SYSTEM_POWER_STATE state : {PowerSystemSleeping1, PowerSystemSleeping2, PowerSystemSleeping3})
            if (deviceExtension->DeviceCapabilities.DeviceState[state] < PowerDeviceD3)
                deviceExtension->PowerDownLevel = deviceExtension->DeviceCapabilities.DeviceState[state];
        BulkUsb_IncrementIoCount(deviceObject); // held for the device's lifetime
    }
    KBX3_KdPrint(2, ("exit BulkUsb_PnPAddDevice() (%x)\n", ntStatus));
    return ntStatus;
}

NTSTATUS NTAPI BulkUsb_ProcessPnPIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    IO_STACK_LOCATION* irpStack = IoGetCurrentIrpStackLocation(Irp);
    KBX3_KdPrint(3, ("enter BulkUsb_ProcessPnPIrp() IRP_MJ_PNP, minor %s\n",
                     PnPMinorFunctionString(irpStack->MinorFunction)));
    BulkUsb_IncrementIoCount(DeviceObject);
    KBX3_ASSERT(0x1b == irpStack->MajorFunction);
    NTSTATUS ntStatus = STATUS_SUCCESS;
    switch (irpStack->MinorFunction) {
    case IRP_MN_START_DEVICE:
        return onStart(DeviceObject, Irp);
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
        return onQueryOrCancel(DeviceObject, Irp, irpStack->MinorFunction);
    case IRP_MN_STOP_DEVICE:
        ntStatus = BulkUsb_StopDevice(DeviceObject);
        Irp->IoStatus.Status = ntStatus;
        break;
    case IRP_MN_SURPRISE_REMOVAL:
        return onSurpriseRemoval(DeviceObject, Irp);
    case IRP_MN_REMOVE_DEVICE:
        return onRemove(DeviceObject, Irp);
    default:
        break;
    }
    return passDown(DeviceObject, Irp, ntStatus);
}

NTSTATUS BulkUsb_StartDevice(DEVICE_OBJECT* DeviceObject) {
    KBX3_KdPrint(2, ("enter BulkUsb_StartDevice\n"));
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    auto* urb = static_cast<URB*>(
        BULKUSB_ExAllocatePool(NonPagedPool, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST)));
    if (!urb) {
        KBX3_KdPrint(4, ("BulkUsb_StartDevice() FAILED BULKUSB_ExAllocatePool() for URB\n"));
        KBX3_KdPrint(2, ("exit BulkUsb_StartDevice (%x)\n", STATUS_INSUFFICIENT_RESOURCES));
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    auto* deviceDescriptor = static_cast<USB_DEVICE_DESCRIPTOR*>(
        BULKUSB_ExAllocatePool(NonPagedPool, sizeof(USB_DEVICE_DESCRIPTOR)));
    if (!deviceDescriptor) {
        KBX3_KdPrint(4, ("BulkUsb_StartDevice() FAILED BULKUSB_ExAllocatePool() for deviceDescriptor\n"));
        BULKUSB_ExFreePool(urb);
        KBX3_KdPrint(2, ("exit BulkUsb_StartDevice (%x)\n", STATUS_INSUFFICIENT_RESOURCES));
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memset(urb, 0, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST));
    std::memset(deviceDescriptor, 0, sizeof(USB_DEVICE_DESCRIPTOR));
    UsbBuildGetDescriptorRequest(urb, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST),
                                 USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, deviceDescriptor, nullptr,
                                 sizeof(USB_DEVICE_DESCRIPTOR), nullptr);
    NTSTATUS ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
    if (NT_SUCCESS(ntStatus)) {
        deviceExtension->UsbDeviceDescriptor = deviceDescriptor;
    } else {
        KBX3_KdPrint(2, ("BulkUsb_StartDevice() FAILED BulkUsb_CallUSBD(DeviceObject, urb)\n"));
        BULKUSB_ExFreePool(deviceDescriptor);
    }
    BULKUSB_ExFreePool(urb);
    if (NT_SUCCESS(ntStatus)) {
        ntStatus = BulkUsb_ConfigureDevice(DeviceObject);
        if (!NT_SUCCESS(ntStatus))
            KBX3_KdPrint(3, ("BulkUsb_StartDevice BulkUsb_ConfigureDevice() FAILURE (%x)\n", ntStatus));
    }
    if (NT_SUCCESS(ntStatus))
        writeFlag(deviceExtension->DeviceStarted, TRUE);
    KBX3_KdPrint(2, ("exit BulkUsb_StartDevice (%x)\n", ntStatus));
    return ntStatus;
}

NTSTATUS BulkUsb_StopDevice(DEVICE_OBJECT* DeviceObject) {
    KBX3_KdPrint(2, ("enter BulkUsb_StopDevice\n"));
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    NTSTATUS ntStatus = STATUS_INSUFFICIENT_RESOURCES;
    auto* urb =
        static_cast<URB*>(BULKUSB_ExAllocatePool(NonPagedPool, sizeof(struct _URB_SELECT_CONFIGURATION)));
    if (urb) {
        std::memset(urb, 0, sizeof(struct _URB_SELECT_CONFIGURATION));
        UsbBuildSelectConfigurationRequest(urb, sizeof(struct _URB_SELECT_CONFIGURATION), nullptr);
        ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
        if (!NT_SUCCESS(ntStatus))
            KBX3_KdPrint(2,
                         ("BulkUsb_StopDevice() FAILURE Configuration Closed status = %x usb status = %x.\n",
                          ntStatus, urb->UrbHeader.Status));
        BULKUSB_ExFreePool(urb);
    }
    if (NT_SUCCESS(ntStatus)) {
        writeFlag(deviceExtension->DeviceStarted, FALSE);
        // Deconfigured: the next start reads both descriptors afresh into new blocks.
        releaseBlock(deviceExtension->UsbDeviceDescriptor);
        releaseBlock(deviceExtension->UsbConfigurationDescriptor);
    }
    writeFlag(deviceExtension->StopDeviceRequested, FALSE);
    KBX3_KdPrint(2, ("exit BulkUsb_StopDevice() (%x)\n", ntStatus));
    return ntStatus;
}

// Called from onRemove once the I/O count has reached zero, so no request can still be using the
// blocks released here.
NTSTATUS BulkUsb_RemoveDevice(DEVICE_OBJECT* DeviceObject) {
    KBX3_KdPrint(2, ("enter BulkUsb_RemoveDevice\n"));
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    UNICODE_STRING deviceLinkUnicodeString;
    RtlInitUnicodeString(&deviceLinkUnicodeString, deviceExtension->DeviceLinkNameBuffer);
    NTSTATUS ntStatus = IoDeleteSymbolicLink(&deviceLinkUnicodeString);
    KBX3_ASSERT(((NTSTATUS)(ntStatus) >= 0));
    releaseBlock(deviceExtension->UsbDeviceDescriptor);
    releaseBlock(deviceExtension->UsbConfigurationDescriptor);
    releaseBlock(deviceExtension->RequestBlock);
    releaseBlock(deviceExtension->ReadBuffer);
    KBX3_ASSERT(gExAllocCount == 0);
    KBX3_KdPrint(4, ("exit BulkUsb_RemoveDevice() gExAllocCount = dec %d\n", readCount(gExAllocCount)));
    KBX3_KdPrint(2, ("exit BulkUsb_RemoveDevice() status = 0x%x\n", ntStatus));
    return ntStatus;
}
