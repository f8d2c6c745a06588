// Request blocks on the interface's default pipe: descriptors, the configuration, and the vendor
// requests to its firmware. After a program command or an EEPROM write the firmware is busy for a
// few milliseconds (sim/hardware/flash_layout.h); a transfer arriving meanwhile waits, pending,
// and completes from the bus's timer once the firmware is ready, in the order they came. A waiting
// transfer has no cancel routine: it waits a few milliseconds at most, and an unplug fails it.

#include "sim/winbus/bus.h"

#include "platform/usbd/usbdrivr.h"

#include <span>

namespace {

constexpr USBD_STATUS kDeviceGone = USBD_STATUS_DEVICE_GONE;
// Spelt out: mingw-w64's usb.h misspells this one's name.
constexpr USBD_STATUS kBadConfiguration = USBD_STATUS(0x80000F00);

LONGLONG ticksNow() {
    return KeQueryPerformanceCounter(nullptr).QuadPart;
}

LONGLONG ticksPerMs() {
    LARGE_INTEGER frequency;
    KeQueryPerformanceCounter(&frequency);
    return frequency.QuadPart / 1000 + 1;
}

// A control request too short for its kind, or with a length but no buffer.
template <class Request> bool malformed(const Request& r) {
    return r.Hdr.Length < sizeof(Request) || (!r.TransferBuffer && r.TransferBufferLength);
}

URB* urbOf(IRP* irp) {
    return static_cast<URB*>(IoGetCurrentIrpStackLocation(irp)->Parameters.Others.Argument1);
}

NTSTATUS stalled(URB* urb, ULONG* transferLength) {
    urb->UrbHeader.Status = USBD_STATUS_STALL_PID;
    *transferLength = 0;
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS badRequest(URB* urb) {
    urb->UrbHeader.Status = USBD_STATUS_INVALID_PARAMETER;
    return STATUS_INVALID_PARAMETER;
}

// A string descriptor: its header, then the UTF-16 units; index 0 lists the one language.
ULONG writeString(const char16_t* text, UCHAR* out, ULONG room) {
    UCHAR bytes[2 + 2 * 126];
    ULONG units = 0;
    while (text[units] && units < 126)
        ++units;
    bytes[0] = UCHAR(2 + 2 * units);
    bytes[1] = USB_STRING_DESCRIPTOR_TYPE;
    for (ULONG i = 0; i < units; ++i) {
        bytes[2 + 2 * i] = UCHAR(text[i]);
        bytes[3 + 2 * i] = UCHAR(text[i] >> 8);
    }
    ULONG n = bytes[0] < room ? bytes[0] : room;
    RtlCopyMemory(out, bytes, n);
    return n;
}

NTSTATUS serveDescriptor(Child* child, URB* urb) {
    auto& r = urb->UrbControlDescriptorRequest;
    if (malformed(r))
        return badRequest(urb);
    const simbus::UsbIdentity* identity = child->identity;
    auto* out = static_cast<UCHAR*>(r.TransferBuffer);
    ULONG room = r.TransferBufferLength;
    const UCHAR* bytes = nullptr;
    ULONG size = 0;
    if (r.DescriptorType == USB_DEVICE_DESCRIPTOR_TYPE && r.Index == 0) {
        bytes = identity->deviceDescriptor;
        size = 18;
    } else if (r.DescriptorType == USB_CONFIGURATION_DESCRIPTOR_TYPE &&
               r.Index < identity->configurationCount) {
        bytes = identity->configurations[r.Index].bytes;
        size = identity->configurations[r.Index].length;
    } else if (r.DescriptorType == USB_STRING_DESCRIPTOR_TYPE && r.Index <= 2) {
        const char16_t* text = r.Index == 0 ? u"\u0409" : r.Index == 1 ? identity->maker : identity->product;
        r.TransferBufferLength = writeString(text, out, room);
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        return STATUS_SUCCESS;
    } else {
        return stalled(urb, &r.TransferBufferLength);
    }
    // Descriptor requests always take a short answer.
    ULONG n = size < room ? size : room;
    RtlCopyMemory(out, bytes, n);
    r.TransferBufferLength = n;
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

const simbus::UsbConfiguration* configurationOf(const simbus::UsbIdentity* identity, UCHAR value) {
    for (UCHAR i = 0; i < identity->configurationCount; ++i)
        if (identity->configurations[i].bytes[5] == value)
            return &identity->configurations[i];
    return nullptr;
}

// The class of an interface's first alternate setting in a configuration, 0 when it has none.
UCHAR interfaceClass(const simbus::UsbConfiguration& configuration, UCHAR number) {
    const UCHAR* bytes = configuration.bytes;
    for (ULONG at = 0; at + 2 <= configuration.length && bytes[at] >= 2; at += bytes[at])
        if (bytes[at + 1] == USB_INTERFACE_DESCRIPTOR_TYPE && at + 9 <= configuration.length &&
            bytes[at + 2] == number && bytes[at + 3] == 0)
            return bytes[at + 5];
    return 0;
}

NTSTATUS serveSelect(Child* child, URB* urb) {
    auto& r = urb->UrbSelectConfiguration;
    constexpr SIZE_T kBase = sizeof(struct _URB_SELECT_CONFIGURATION) - sizeof(USBD_INTERFACE_INFORMATION);
    constexpr SIZE_T kEntryBase = sizeof(USBD_INTERFACE_INFORMATION) - sizeof(USBD_PIPE_INFORMATION);
    if (r.Hdr.Length < kBase)
        return badRequest(urb);
    if (!r.ConfigurationDescriptor) {
        child->configuration = 0;
        r.ConfigurationHandle = nullptr;
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        return STATUS_SUCCESS;
    }
    UCHAR value = r.ConfigurationDescriptor->bConfigurationValue;
    const simbus::UsbConfiguration* chosen = configurationOf(child->identity, value);
    if (!chosen) {
        urb->UrbHeader.Status = kBadConfiguration;
        return STATUS_INVALID_PARAMETER;
    }
    // Every interface entry the request holds must lie inside it.
    auto* bytes = reinterpret_cast<UCHAR*>(urb);
    SIZE_T at = kBase;
    ULONG handle = 1;
    while (at < r.Hdr.Length) {
        auto* info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(bytes + at);
        if (at + kEntryBase > r.Hdr.Length || info->Length < kEntryBase || at + info->Length > r.Hdr.Length)
            return badRequest(urb);
        info->InterfaceHandle = reinterpret_cast<USBD_INTERFACE_HANDLE>(ULONG_PTR(0x1000 + handle++));
        // Alternate setting 0 of each interface: the update mode's vendor-specific one and the audio
        // modes' AudioControl and zero-bandwidth streaming settings have no endpoints.
        info->Class = interfaceClass(*chosen, info->InterfaceNumber);
        info->NumberOfPipes = 0;
        at += info->Length;
    }
    if (handle == 1)
        return badRequest(urb);
    child->configuration = value;
    r.ConfigurationHandle = reinterpret_cast<USBD_CONFIGURATION_HANDLE>(ULONG_PTR(0x2000 + value));
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

NTSTATUS serveVendor(Bus* bus, URB* urb) {
    auto& r = urb->UrbControlVendorClassRequest;
    if (malformed(r))
        return badRequest(urb);
    ++bus->vendorTransfers;
    std::span<uint8_t> buffer(static_cast<uint8_t*>(r.TransferBuffer), r.TransferBufferLength);
    if (!(r.TransferFlags & USBD_TRANSFER_DIRECTION_IN)) {
        if (!bus->firmware->vendorOut(r.Request, r.Value, r.Index, buffer))
            return stalled(urb, &r.TransferBufferLength);
        if (r.Request == sim::flash::kProgramRequest) {
            ULONG busyMs = r.Value == sim::flash::kEepromGuardWord ? sim::flash::kEepromBusyMs
                                                                   : sim::flash::kProgramBusyMs;
            bus->busyUntil = ticksNow() + busyMs * ticksPerMs();
        }
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        return STATUS_SUCCESS;
    }
    auto n = bus->firmware->vendorIn(r.Request, r.Value, r.Index, buffer);
    if (!n)
        return stalled(urb, &r.TransferBufferLength);
    ULONG asked = r.TransferBufferLength;
    r.TransferBufferLength = ULONG(*n);
    if (*n < asked && !(r.TransferFlags & USBD_SHORT_TRANSFER_OK)) {
        urb->UrbHeader.Status = USBD_STATUS_DATA_UNDERRUN;
        return STATUS_UNSUCCESSFUL;
    }
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

// With the lock held, the child present and the firmware ready.
NTSTATUS serve(Bus* bus, Child* child, URB* urb) {
    switch (urb->UrbHeader.Function) {
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
        return serveDescriptor(child, urb);
    case URB_FUNCTION_SELECT_CONFIGURATION:
        return serveSelect(child, urb);
    case URB_FUNCTION_VENDOR_DEVICE:
        return serveVendor(bus, urb);
    default:
        urb->UrbHeader.Status = USBD_STATUS_INVALID_URB_FUNCTION;
        return STATUS_INVALID_PARAMETER;
    }
}

// Wakes the timer when the firmware is ready again. With the lock held.
void armTimer(Bus* bus) {
    LONGLONG wait = bus->busyUntil - ticksNow();
    LARGE_INTEGER due;
    due.QuadPart = -(wait > 0 ? wait * 10000 / ticksPerMs() + 1 : 1); // 100 ns units, relative
    KeSetTimer(&bus->timer, due, &bus->dpc);
}

} // namespace

NTSTATUS childSubmit(Child* child, IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_INTERNAL_USB_SUBMIT_URB)
        return completeRequest(irp, STATUS_INVALID_DEVICE_REQUEST);
    URB* urb = urbOf(irp);
    if (!urb)
        return completeRequest(irp, STATUS_INVALID_PARAMETER);
    Bus* bus = child->bus;
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    if (!child->present || !bus->firmware) {
        KeReleaseSpinLock(&bus->lock, irql);
        urb->UrbHeader.Status = kDeviceGone;
        return completeRequest(irp, STATUS_DEVICE_NOT_CONNECTED);
    }
    if (bus->waitingCount > 0 || ticksNow() < bus->busyUntil) {
        IoMarkIrpPending(irp);
        InsertTailList(&bus->waiting, &irp->Tail.Overlay.ListEntry);
        ++bus->waitingCount;
        armTimer(bus);
        KeReleaseSpinLock(&bus->lock, irql);
        return STATUS_PENDING;
    }
    NTSTATUS status = serve(bus, child, urb);
    KeReleaseSpinLock(&bus->lock, irql);
    return completeRequest(irp, status);
}

void failWaiting(Bus* bus, LIST_ENTRY* failed) {
    while (!IsListEmpty(&bus->waiting))
        InsertTailList(failed, RemoveHeadList(&bus->waiting));
    bus->waitingCount = 0;
}

void completeFailed(LIST_ENTRY* failed) {
    while (!IsListEmpty(failed)) {
        IRP* irp = CONTAINING_RECORD(RemoveHeadList(failed), IRP, Tail.Overlay.ListEntry);
        urbOf(irp)->UrbHeader.Status = kDeviceGone;
        completeRequest(irp, STATUS_DEVICE_NOT_CONNECTED);
    }
}

// On the timer: serves what waited, in order, while the firmware is ready.
VOID NTAPI busTimerDpc(KDPC*, PVOID context, PVOID, PVOID) {
    auto* bus = static_cast<Bus*>(context);
    for (;;) {
        KeAcquireSpinLockAtDpcLevel(&bus->lock);
        if (IsListEmpty(&bus->waiting)) {
            KeReleaseSpinLockFromDpcLevel(&bus->lock);
            return;
        }
        if (ticksNow() < bus->busyUntil) {
            armTimer(bus);
            KeReleaseSpinLockFromDpcLevel(&bus->lock);
            return;
        }
        IRP* irp = CONTAINING_RECORD(RemoveHeadList(&bus->waiting), IRP, Tail.Overlay.ListEntry);
        --bus->waitingCount;
        Child* child = bus->child ? childOf(bus->child) : nullptr;
        URB* urb = urbOf(irp);
        NTSTATUS status = STATUS_DEVICE_NOT_CONNECTED;
        if (child && child->present)
            status = serve(bus, child, urb);
        else
            urb->UrbHeader.Status = kDeviceGone;
        KeReleaseSpinLockFromDpcLevel(&bus->lock);
        completeRequest(irp, status);
    }
}
