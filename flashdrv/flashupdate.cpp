// Entry, device object, USB submission, configuration, create and close, I/O counting.

#include "flashdrv/flashupdate.h"

#include "platform/kbx3/kbx3.h"

#include <cstring>

namespace {

// Sets up the driver's entry points and device object, and supplies what the plug and play and
// power code build on: synchronous USB requests, the configuration steps, I/O counting and counted
// pool blocks. Configuration runs from BulkUsb_ConfigureDevice, which reads the descriptor, to
// BulkUsb_SelectInterface, which selects it; both submit through BulkUsb_CallUSBD, which blocks.
// The shared state is in the device extension, which BulkUsb_CreateDeviceObject has to prepare
// first. The I/O count signals one event when it falls to 1, the resting value, and another at 0,
// which removal waits for.
constexpr char kModuleName[] = ".\\flashupdate";

// Pool blocks the driver takes carry the system's tag for untagged allocations, "Wdm " as it reads
// in memory.
constexpr ULONG kPoolTag = ULONG('W') | ULONG('d') << 8 | ULONG('m') << 16 | ULONG(' ') << 24;

// The fixed names, widened at compile time into the kernel's WCHAR (16 bits on either kernel, of
// another type on each), so that no constructor runs and no runtime converts them.
template <SIZE_T N> struct KernelName { WCHAR text[N]; };
template <SIZE_T N> constexpr KernelName<N> kernelName(const char (&ascii)[N]) {
    KernelName<N> name{};
    for (SIZE_T i = 0; i < N; ++i)
        name.text[i] = WCHAR(ascii[i]);
    return name;
}
constexpr auto kDeviceName = kernelName(kbx3::kDeviceName);
constexpr auto kLinkName = kernelName(kbx3::kLinkName);

} // namespace

// Besides its part in tracing, this decides whether BulkUsb_DecrementIoCount breaks into the
// debugger on a negative count; that takes 4 or more.
LONG gDebugLevel = 2;
// Blocks obtained through BULKUSB_ExAllocatePool and not yet freed, for the driver as a whole.
// Unload and device removal assert that it is back to zero.
LONG gExAllocCount = 0;
// Goes up and down together with each device's PendingIoCount, giving the total for the driver.
LONG gDriverIoCount = 0;

NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* DriverObject, UNICODE_STRING* RegistryPath) {
    KBX3_KdPrint(1, ("Entering DriverEntry(), RegistryPath=\n    %ws\n", RegistryPath->Buffer));
    DriverObject->MajorFunction[IRP_MJ_CREATE] = &BulkUsb_Create;
    DriverObject->MajorFunction[IRP_MJ_CLOSE] = &BulkUsb_Close;
    DriverObject->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &BulkUsb_ProcessIoctl;
    DriverObject->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &BulkUsb_ProcessSysControlIrp;
    DriverObject->MajorFunction[IRP_MJ_PNP] = &BulkUsb_ProcessPnPIrp;
    DriverObject->MajorFunction[IRP_MJ_POWER] = &BulkUsb_ProcessPowerIrp;
    DriverObject->DriverExtension->AddDevice = &BulkUsb_PnPAddDevice;
    DriverObject->DriverUnload = &BulkUsb_Unload;
    return STATUS_SUCCESS;
}

void NTAPI BulkUsb_Unload(DRIVER_OBJECT* /*DriverObject*/) {
    KBX3_KdPrint(4, ("enter BulkUsb_Unload\n"));
    KBX3_ASSERT(gExAllocCount == 0);
}

NTSTATUS BulkUsb_CreateDeviceObject(DRIVER_OBJECT* DriverObject, DEVICE_OBJECT* /*PhysicalDeviceObject*/,
                                    DEVICE_OBJECT** DeviceObject) {
    KBX3_KdPrint(2, ("enter BulkUsb_CreateDeviceObject()\n"));
    UNICODE_STRING deviceName;
    UNICODE_STRING linkName;
    RtlInitUnicodeString(&deviceName, kDeviceName.text);
    RtlInitUnicodeString(&linkName, kLinkName.text);
    NTSTATUS ntStatus = IoCreateDevice(DriverObject, sizeof(DEVICE_EXTENSION), &deviceName,
                                       FILE_DEVICE_UNKNOWN, 0, FALSE, DeviceObject);
    if (NT_SUCCESS(ntStatus)) {
        ntStatus = IoCreateSymbolicLink(&linkName, &deviceName);
        if (!NT_SUCCESS(ntStatus)) {
            IoDeleteDevice(*DeviceObject);
            *DeviceObject = nullptr;
        }
    }
    if (NT_SUCCESS(ntStatus)) {
        auto* deviceExtension = static_cast<DEVICE_EXTENSION*>((*DeviceObject)->DeviceExtension);
        std::memset(deviceExtension, 0, sizeof(DEVICE_EXTENSION));
        std::memcpy(deviceExtension->DeviceLinkNameBuffer, linkName.Buffer, linkName.Length);
        KeInitializeEvent(&deviceExtension->RemoveEvent, NotificationEvent, FALSE);
        KeInitializeEvent(&deviceExtension->NoPendingIoEvent, NotificationEvent, FALSE);
        KeInitializeEvent(&deviceExtension->SelfPowerIrpEvent, NotificationEvent, FALSE);
        KeInitializeEvent(&deviceExtension->RequestBlockLock, SynchronizationEvent, TRUE);
        KeInitializeSpinLock(&deviceExtension->IoCountSpinLock);
    }
    KBX3_KdPrint(2, ("exit BulkUsb_CreateDeviceObject() (%x)\n", ntStatus));
    return ntStatus;
}

// Sends one URB down and returns when it is finished, so it must be called at PASSIVE_LEVEL. The
// caller keeps ownership of Urb. The result is the status of the request; the USB status remains
// in Urb->UrbHeader.Status for callers that want it. No I/O count is taken here, so the caller's
// own has to cover the call.
NTSTATUS BulkUsb_CallUSBD(DEVICE_OBJECT* DeviceObject, URB* Urb) {
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    // clang-format off
    KBX3_ASSERT(deviceExtension->TopOfStackDeviceObject != ((void *)0));
    // clang-format on
    KEVENT event;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    // TRUE makes this an internal device control request, the kind the USB drivers accept URBs
    // through. The I/O manager frees the request when it completes, so irp must not be touched
    // after IoCallDriver and there is no IoFreeIrp.
    IRP* irp =
        IoBuildDeviceIoControlRequest(IOCTL_INTERNAL_USB_SUBMIT_URB, deviceExtension->TopOfStackDeviceObject,
                                      nullptr, 0, nullptr, 0, TRUE, &event, &ioStatus);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The driver below reads its parameters from the next stack location, so the URB pointer has
    // to be placed there.
    IO_STACK_LOCATION* nextStack = IoGetNextIrpStackLocation(irp);
    // clang-format off
    KBX3_ASSERT(nextStack != ((void *)0));
    // clang-format on
    nextStack->Parameters.Others.Argument1 = Urb;
    NTSTATUS ntStatus = IoCallDriver(deviceExtension->TopOfStackDeviceObject, irp);
    KBX3_KdPrint(5, ("BulkUsb_CallUSBD() return from IoCallDriver USBD %x\n", ntStatus));
    // The event and ioStatus are on this stack frame, so a pending request must be waited out
    // before returning. The final status is then in ioStatus, as the value from IoCallDriver said
    // only that it was pending.
    if (ntStatus == STATUS_PENDING) {
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
        ntStatus = ioStatus.Status;
    }
    KBX3_KdPrint(5, ("BulkUsb_CallUSBD() URB status = %x status = %x irp status %x\n", Urb->UrbHeader.Status,
                     ntStatus, ioStatus.Status));
    return ntStatus;
}

NTSTATUS BulkUsb_ConfigureDevice(DEVICE_OBJECT* DeviceObject) {
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    // clang-format off
    KBX3_ASSERT(deviceExtension->UsbConfigurationDescriptor == ((void *)0));
    // clang-format on
    auto* urb = static_cast<URB*>(
        BULKUSB_ExAllocatePool(NonPagedPool, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST)));
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG siz = kFirstConfigurationRead;
    for (;;) {
        auto* descriptor =
            static_cast<USB_CONFIGURATION_DESCRIPTOR*>(BULKUSB_ExAllocatePool(NonPagedPool, siz));
        if (!descriptor) {
            BULKUSB_ExFreePool(urb);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        // Cleared first, so that bytes the device did not send read as zeros, never as old pool.
        std::memset(descriptor, 0, siz);
        std::memset(urb, 0, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST));
        UsbBuildGetDescriptorRequest(urb, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST),
                                     USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, descriptor, nullptr, siz,
                                     nullptr);
        NTSTATUS ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
        KBX3_KdPrint(4, ("BulkUsb_CallUSBD() Configuration Descriptor = %x, len %x\n",
                         traceAddress(descriptor), urb->UrbControlDescriptorRequest.TransferBufferLength));
        if (!NT_SUCCESS(ntStatus)) {
            BULKUSB_ExFreePool(descriptor);
            BULKUSB_ExFreePool(urb);
            return ntStatus;
        }
        deviceExtension->UsbConfigurationDescriptor = descriptor;
        if (urb->UrbControlDescriptorRequest.TransferBufferLength == 0 || descriptor->wTotalLength <= siz)
            break;
        // Longer than the first read: read it again, whole.
        siz = descriptor->wTotalLength;
        deviceExtension->UsbConfigurationDescriptor = nullptr;
        BULKUSB_ExFreePool(descriptor);
    }
    BULKUSB_ExFreePool(urb);
    KBX3_ASSERT(deviceExtension->UsbConfigurationDescriptor);
    return BulkUsb_SelectInterface(DeviceObject, deviceExtension->UsbConfigurationDescriptor);
}

// Selects the given configuration and keeps the handle that comes back. The descriptor must be
// complete, because the URB is laid out from the interfaces it lists; siz receives the size of
// that URB.
NTSTATUS BulkUsb_SelectInterface(DEVICE_OBJECT* DeviceObject,
                                 USB_CONFIGURATION_DESCRIPTOR* ConfigurationDescriptor) {
    KBX3_KdPrint(3, ("enter BulkUsb_SelectInterface\n"));
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    USHORT siz = 0;
    // The bus interface's own block: freed directly, outside gExAllocCount.
    URB* urb = USBD_CreateConfigurationRequest(ConfigurationDescriptor, &siz);
    if (!urb) {
        KBX3_KdPrint(3, ("exit BulkUsb_SelectInterface (%x)\n", STATUS_INSUFFICIENT_RESOURCES));
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    UsbBuildSelectConfigurationRequest(urb, siz, ConfigurationDescriptor);
    // The handle is written by the USB driver into the URB, so it has to be copied out before the
    // URB is freed, and it is taken only on success.
    NTSTATUS ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
    if (NT_SUCCESS(ntStatus))
        deviceExtension->UsbConfigurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
    ExFreePool(urb);
    KBX3_KdPrint(3, ("exit BulkUsb_SelectInterface (%x)\n", ntStatus));
    return ntStatus;
}

NTSTATUS NTAPI BulkUsb_Create(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    BulkUsb_IncrementIoCount(DeviceObject);
    NTSTATUS ntStatus = BulkUsb_CanAcceptIoRequests(DeviceObject) ? STATUS_SUCCESS : STATUS_DELETE_PENDING;
    Irp->IoStatus.Status = ntStatus;
    Irp->IoStatus.Information = 0;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

NTSTATUS NTAPI BulkUsb_Close(DEVICE_OBJECT* /*DeviceObject*/, IRP* Irp) {
    Irp->IoStatus.Status = STATUS_SUCCESS;
    Irp->IoStatus.Information = 0;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI BulkUsb_ProcessSysControlIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    KBX3_KdPrint(4, ("enter BulkUsb_ProcessSysControlIrp()\n"));
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    IO_STACK_LOCATION* irpStack = IoGetCurrentIrpStackLocation(Irp);
    BulkUsb_IncrementIoCount(DeviceObject);
    KBX3_ASSERT(0x17 == irpStack->MajorFunction);
    IoCopyCurrentIrpStackLocationToNext(Irp);
    NTSTATUS waitStatus = IoCallDriver(deviceExtension->TopOfStackDeviceObject, Irp);
    BulkUsb_DecrementIoCount(DeviceObject);
    return waitStatus;
}

// Call this before using the device for a request, and pair it with one BulkUsb_DecrementIoCount
// on each way out. A missing decrement would leave onRemove waiting for good.
void BulkUsb_IncrementIoCount(DEVICE_OBJECT* DeviceObject) {
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    KBX3_KdPrint(5, ("Enter BulkUsb_IncrementIoCount() Pending io count = %x\n",
                     readCount(deviceExtension->PendingIoCount)));
    KIRQL oldIrql;
    // The lock covers one device's count, while gDriverIoCount is shared by the driver, so the
    // interlocked operations are needed as well.
    KeAcquireSpinLock(&deviceExtension->IoCountSpinLock, &oldIrql);
    InterlockedIncrement(&deviceExtension->PendingIoCount);
    InterlockedIncrement(&gDriverIoCount);
    KeReleaseSpinLock(&deviceExtension->IoCountSpinLock, oldIrql);
}

// A fall from 3 to 2 signals nothing, 2 to 1 sets NoPendingIoEvent as only the lifetime count is
// left, and 1 to 0 sets RemoveEvent. A caller giving back what may be the last count must not use
// the extension afterwards.
LONG BulkUsb_DecrementIoCount(DEVICE_OBJECT* DeviceObject) {
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    KIRQL oldIrql;
    KeAcquireSpinLock(&deviceExtension->IoCountSpinLock, &oldIrql);
    LONG ioCount = InterlockedDecrement(&deviceExtension->PendingIoCount);
    InterlockedDecrement(&gDriverIoCount);
    // More decrements than increments. With gDebugLevel at its initial 2 this passes without a
    // break.
    if (ioCount < 0 && gDebugLevel >= 4)
        DbgBreakPoint();
    if (ioCount == 1)
        KeSetEvent(&deviceExtension->NoPendingIoEvent, 1, FALSE);
    KeReleaseSpinLock(&deviceExtension->IoCountSpinLock, oldIrql);
    // Last of all: the removal waiting for this may delete the device, lock and all, at once.
    if (ioCount == 0)
        KeSetEvent(&deviceExtension->RemoveEvent, 1, FALSE);
    return ioCount;
}

// The answer is a snapshot, and the flags may change right after it. A caller should hold an I/O
// count before asking, as BulkUsb_Create does, so that the device at least cannot be deleted
// meanwhile.
BOOLEAN BulkUsb_CanAcceptIoRequests(DEVICE_OBJECT* DeviceObject) {
    auto* deviceExtension = static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
    BOOLEAN fCan = !readFlag(deviceExtension->DeviceRemoved) && readFlag(deviceExtension->DeviceStarted) &&
                   !readFlag(deviceExtension->RemoveDeviceRequested) &&
                   !readFlag(deviceExtension->StopDeviceRequested);
    if (!fCan)
        KBX3_KdPrint(5, ("**** FALSE return from BulkUsb_CanAcceptIoRequests()!\n"));
    return fCan;
}

// Returns null when the pool is exhausted, so each caller has to check. The contents are not
// cleared here; callers zero the block themselves. Free it with BULKUSB_ExFreePool, or
// gExAllocCount will not return to zero.
PVOID BULKUSB_ExAllocatePool(POOL_TYPE PoolType, SIZE_T NumberOfBytes) {
    PVOID p = ExAllocatePoolWithTag(PoolType, NumberOfBytes, kPoolTag);
    if (!p)
        return nullptr; // only blocks obtained are counted
    LONG count = InterlockedIncrement(&gExAllocCount);
    KBX3_KdPrint(4, ("BULKUSB_ExAllocatePool() gExAllocCount = dec %d\n", count));
    return p;
}

// Takes only blocks from BULKUSB_ExAllocatePool, and not null: the count is lowered without
// looking at the pointer.
void BULKUSB_ExFreePool(PVOID p) {
    LONG count = InterlockedDecrement(&gExAllocCount);
    KBX3_KdPrint(4, ("BULKUSB_ExFreePool() gExAllocCount = dec %d\n", count));
    ExFreePool(p);
}

NTSTATUS NTAPI KBX3Flash_IrpCompletionRoutine(DEVICE_OBJECT* /*DeviceObject*/, IRP* /*Irp*/, PVOID Context) {
    KeSetEvent(static_cast<KEVENT*>(Context), 1, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The position in the table is the minor code, from 0 for IRP_MN_START_DEVICE to 23 for
// IRP_MN_SURPRISE_REMOVAL, so an entry added or dropped in the middle would shift the names after
// it.
const char* PnPMinorFunctionString(UCHAR MinorFunction) {
    static const char* const names[] = {"IRP_MN_START_DEVICE",
                                        "IRP_MN_QUERY_REMOVE_DEVICE",
                                        "IRP_MN_REMOVE_DEVICE",
                                        "IRP_MN_CANCEL_REMOVE_DEVICE",
                                        "IRP_MN_STOP_DEVICE",
                                        "IRP_MN_QUERY_STOP_DEVICE",
                                        "IRP_MN_CANCEL_STOP_DEVICE",
                                        "IRP_MN_QUERY_DEVICE_RELATIONS",
                                        "IRP_MN_QUERY_INTERFACE",
                                        "IRP_MN_QUERY_CAPABILITIES",
                                        "IRP_MN_QUERY_RESOURCES",
                                        "IRP_MN_QUERY_RESOURCE_REQUIREMENTS",
                                        "IRP_MN_QUERY_DEVICE_TEXT",
                                        "IRP_MN_FILTER_RESOURCE_REQUIREMENTS",
                                        "IRP_MN_0E",
                                        "IRP_MN_READ_CONFIG",
                                        "IRP_MN_WRITE_CONFIG",
                                        "IRP_MN_EJECT",
                                        "IRP_MN_SET_LOCK",
                                        "IRP_MN_QUERY_ID",
                                        "IRP_MN_QUERY_PNP_DEVICE_STATE",
                                        "IRP_MN_QUERY_BUS_INFORMATION",
                                        "IRP_MN_DEVICE_USAGE_NOTIFICATION",
                                        "IRP_MN_SURPRISE_REMOVAL"};
    // The table has 24 entries, so a code of 24 or more gets the fallback text. The strings are
    // static and need no freeing.
    return MinorFunction < sizeof names / sizeof names[0] ? names[MinorFunction] : "IRP_MN_?????";
}

// Indexed by the enum value, 0 to 5. PowerDeviceMaximum has a name of its own, hence the <= in the
// test, and negative or larger values get the fallback text.
const char* DevicePowerStateString(DEVICE_POWER_STATE State) {
    static const char* const names[] = {"PowerDeviceUnspecified", "PowerDeviceD0", "PowerDeviceD1",
                                        "PowerDeviceD2",          "PowerDeviceD3", "PowerDeviceMaximum"};
    return State >= 0 && State <= PowerDeviceMaximum ? names[State] : "PowerDevice?????";
}

// Works the same way for system states, with eight names for the values 0 to 7.
const char* SystemPowerStateString(SYSTEM_POWER_STATE State) {
    static const char* const names[] = {
        "PowerSystemUnspecified", "PowerSystemWorking",   "PowerSystemSleeping1", "PowerSystemSleeping2",
        "PowerSystemSleeping3",   "PowerSystemHibernate", "PowerSystemShutdown",  "PowerSystemMaximum"};
    return State >= 0 && State <= PowerSystemMaximum ? names[State] : "PowerSystem?????";
}
