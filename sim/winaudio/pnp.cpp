// The interface's function device: added on its PDO, started by reading what the device says of
// itself, its interfaces enabled while it runs and disabled when it goes.

#include "sim/winaudio/audio.h"

#include "sim/winaudio/stream_side.h"

#include "platform/kzaudio/kzaudio.h"
#include "platform/usbd/usbdrivr.h"
#include "sim/arcus/arcus_layout.h"
#include "sim/kernel/default_format.h"
#include "sim/kernel/descriptor_block.h"

#include <new>

namespace {

// The interface classes, in the system's GUID layout.
GUID systemGuid(const platform::Guid& guid) {
    GUID out;
    out.Data1 = guid.data1;
    out.Data2 = guid.data2;
    out.Data3 = guid.data3;
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = guid.data4[i];
    return out;
}

// Sends one URB down and waits for it. The event and the status block live on this stack, so the
// function may not return while the request is pending; the wait has no timeout and needs
// PASSIVE_LEVEL. The I/O manager frees the IRP when it completes, so it is not touched after the
// call.
NTSTATUS submitUrb(AudioDevice* device, URB* urb) {
    KEVENT event;
    IO_STATUS_BLOCK status{};
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    IRP* irp = IoBuildDeviceIoControlRequest(IOCTL_INTERNAL_USB_SUBMIT_URB, device->lower, nullptr, 0,
                                             nullptr, 0, TRUE, &event, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // USB drivers look for the URB in Argument1 of their own stack location, which is the next one
    // here.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = urb;
    NTSTATUS result = IoCallDriver(device->lower, irp);
    if (result == STATUS_PENDING) {
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
        // STATUS_PENDING says nothing of the outcome; the final status is in the block once the
        // event is set.
        result = status.Status;
    }
    return result;
}

// One descriptor into `buffer`; the bytes the device sent, or 0.
ULONG readDescriptor(AudioDevice* device, UCHAR type, UCHAR index, void* buffer, ULONG size) {
    URB urb;
    RtlZeroMemory(&urb, sizeof urb);
    UsbBuildGetDescriptorRequest(&urb, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST), type, index, 0, buffer,
                                 nullptr, size, nullptr);
    if (!NT_SUCCESS(submitUrb(device, &urb)))
        return 0;
    // On completion the URB's length field holds the bytes actually transferred, which can be
    // fewer than the size asked for.
    return urb.UrbControlDescriptorRequest.TransferBufferLength;
}

constexpr ULONG kConfigurationRoom = 1024;

// The device's descriptors, encoded as the driver hands them out. Every configuration is read whole.
NTSTATUS readDescriptors(AudioDevice* device) {
    UCHAR deviceDescriptor[18];
    // A device descriptor is 18 bytes, and its last byte, read below, is the number of
    // configurations. A failed read returns 0 and ends here as well.
    if (readDescriptor(device, USB_DEVICE_DESCRIPTOR_TYPE, 0, deviceDescriptor, sizeof deviceDescriptor) !=
        18)
        return STATUS_DEVICE_DATA_ERROR;
    // The clamp keeps the loop below inside the fixed configurations array, whatever count the
    // device reports.
    UCHAR count = deviceDescriptor[17] < kzaudio::kMaxConfigurations ? deviceDescriptor[17]
                                                                     : UCHAR(kzaudio::kMaxConfigurations);
    // One allocation holds a slot for each configuration and then the encoded block. With two
    // configurations the slots start at 0 and 1024 and the block at 2048.
    auto* bytes = static_cast<UCHAR*>(ExAllocatePoolWithTag(
        NonPagedPool, count * kConfigurationRoom + sizeof(kzaudio::DescriptorBlock), kPoolTag));
    if (!bytes)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::span<const std::uint8_t> configurations[kzaudio::kMaxConfigurations];
    for (UCHAR c = 0; c < count; ++c) {
        UCHAR* room = bytes + c * kConfigurationRoom;
        ULONG n = readDescriptor(device, USB_CONFIGURATION_DESCRIPTOR_TYPE, c, room, kConfigurationRoom);
        // A failed read leaves an empty span for the encoder.
        configurations[c] = std::span<const std::uint8_t>(room, n);
    }
    // The block is kept; the bytes before it are not needed after the encoding.
    auto* block = reinterpret_cast<kzaudio::DescriptorBlock*>(bytes + count * kConfigurationRoom);
    bool encoded = sim::encodeDescriptorBlock(std::span<const std::uint8_t>(deviceDescriptor, 18),
                                              std::span(configurations, count), *block);
    // The block moves to an allocation of its own size so that the large one can go. The copy has
    // to come before the free, since block points into bytes.
    auto* kept = static_cast<kzaudio::DescriptorBlock*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(kzaudio::DescriptorBlock), kPoolTag));
    if (kept)
        RtlCopyMemory(kept, block, sizeof *block);
    ExFreePool(bytes);
    if (!kept)
        return STATUS_INSUFFICIENT_RESOURCES;
    // By now the copy exists whether or not the encoding worked, so this path has to free it too.
    if (!encoded) {
        ExFreePool(kept);
        return STATUS_DEVICE_DATA_ERROR;
    }
    // From here the device owns the block, and freeHardware releases it.
    device->descriptors = kept;
    return STATUS_SUCCESS;
}

// The interface's mode by its product id: 0010 to 0014 are modes 1 to 5.
ULONG modeOf(const kzaudio::DescriptorBlock& block) {
    // The arithmetic is unsigned: 0x0012 gives 3, 0x0015 gives 6 and is turned into 0, and an id
    // below 0x000F wraps to a huge number that the range test also turns into 0. Mode 0 makes
    // start fail.
    ULONG mode = ULONG(block.productId) - 0x0010 + 1;
    return mode >= 1 && mode <= 5 ? mode : 0;
}

// Allocates all three pieces before constructing any, so running out of memory leaves the device's
// fields as they were. The layout only feeds the mixer's construction and is freed at the end.
NTSTATUS makeHardware(AudioDevice* device) {
    auto* layout = static_cast<sim::BlockLayout*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(sim::BlockLayout), kPoolTag));
    void* mixer = ExAllocatePoolWithTag(NonPagedPool, sizeof(sim::ArcusMixer), kPoolTag);
    void* properties = ExAllocatePoolWithTag(NonPagedPool, sizeof(sim::PropertyStore), kPoolTag);
    if (!layout || !mixer || !properties) {
        for (void* p : {static_cast<void*>(layout), mixer, properties})
            if (p)
                ExFreePool(p);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    new (layout) sim::BlockLayout;
    sim::buildArcusBlock(int(device->mode), layout->block);
    device->mixer = new (mixer) sim::ArcusMixer(*layout);
    // The property store is built on the mixer, so the mixer has to exist first.
    device->properties = new (properties) sim::PropertyStore(*device->mixer);
    ExFreePool(layout);
    return STATUS_SUCCESS;
}

// Runs at removal, once the remove lock has drained, because the request core points at all three.
// Each pointer may be null when the device never started fully.
void freeHardware(AudioDevice* device) {
    if (device->properties)
        ExFreePool(device->properties);
    if (device->mixer)
        ExFreePool(device->mixer);
    if (device->descriptors)
        ExFreePool(device->descriptors);
    device->properties = nullptr;
    device->mixer = nullptr;
    device->descriptors = nullptr;
}

// The product's names as the driver hands them out (the Linux catalogue's).
constexpr char kDeviceName[] = "ARCUS 12 USB";

// Registering only creates the two names; enableInterfaces announces them. The strings are
// allocated by the I/O manager and are freed in remove.
NTSTATUS registerInterfaces(AudioDevice* device) {
    GUID driverClass = systemGuid(kzaudio::GUID_DEVINTERFACE_KZAUDIO);
    GUID audioClass = systemGuid(kzaudio::KSCATEGORY_AUDIO);
    NTSTATUS status = IoRegisterDeviceInterface(device->pdo, &driverClass, nullptr, &device->driverInterface);
    if (NT_SUCCESS(status))
        status = IoRegisterDeviceInterface(device->pdo, &audioClass, nullptr, &device->audioInterface);
    return status;
}

// The stream side's name comes before the interfaces are announced and goes with them.
void enableInterfaces(AudioDevice* device, bool on) {
    if (on)
        linkStreamSide(device, true);
    // A device removed before it registered its interfaces has no names, hence the two tests.
    if (device->driverInterface.Buffer)
        IoSetDeviceInterfaceState(&device->driverInterface, on);
    if (device->audioInterface.Buffer)
        IoSetDeviceInterfaceState(&device->audioInterface, on);
    if (!on)
        linkStreamSide(device, false);
}

NTSTATUS start(AudioDevice* device, IRP* irp) {
    // The start goes down the stack first: the bus driver has to start the device before its
    // descriptors can be read.
    NTSTATUS status = forwardAndWait(device->lower, irp);
    // Set-up belongs to the first start. A start that follows a stop finds the descriptors in
    // place and keeps the mixer, the properties, the interface names and the stream side.
    if (NT_SUCCESS(status) && !device->descriptors) {
        status = readDescriptors(device);
        if (NT_SUCCESS(status)) {
            device->mode = modeOf(*device->descriptors);
            status = device->mode ? makeHardware(device) : STATUS_DEVICE_CONFIGURATION_ERROR;
        }
        if (NT_SUCCESS(status)) {
            sim::AudioCore& core = device->core;
            // The core is reset and then given pointers to memory the device owns, so that memory
            // has to last as long as requests can reach the core.
            core = sim::AudioCore{};
            core.deviceName = kDeviceName;
            core.productName = kDeviceName;
            core.descriptors = device->descriptors;
            core.format = sim::defaultFormat(*device->descriptors);
            core.mixer = device->mixer;
            core.answersBlock = true;
            core.properties = device->properties;
        }
        if (NT_SUCCESS(status) && !device->driverInterface.Buffer)
            status = registerInterfaces(device);
        // Comes after the registration because the stream side's link is made from the driver
        // interface's name.
        if (NT_SUCCESS(status))
            status = makeStreamSide(device);
    }
    if (NT_SUCCESS(status)) {
        // Set before the interfaces are enabled: enabling announces them, a client may open at
        // once, and dispatchCreate refuses opens while this is false.
        device->started = true;
        enableInterfaces(device, true);
    }
    return completeRequest(irp, status);
}

// Takes the device down in dependency order: the stream, the names, the stream side whose requests
// use this device, then the requests still running here. Only after that are the stack, the memory
// and the device object released.
void remove(AudioDevice* device, IRP* irp) {
    stopStreaming(device, true);
    enableInterfaces(device, false);
    device->started = false;
    deleteStreamSide(device);
    // Gives back the lock that audioPnp took for this IRP and waits for the other holders; later
    // acquires fail. That is why audioPnp returns after remove without releasing it.
    IoReleaseRemoveLockAndWait(&device->removeLock, irp);
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoSkipCurrentIrpStackLocation(irp);
    IoCallDriver(device->lower, irp);
    IoDetachDevice(device->lower);
    RtlFreeUnicodeString(&device->driverInterface);
    RtlFreeUnicodeString(&device->audioInterface);
    freeHardware(device);
    // The AudioDevice lies in this object's extension, so nothing may read device after this call.
    IoDeleteDevice(device->self);
}

} // namespace

NTSTATUS NTAPI audioAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo) {
    DEVICE_OBJECT* self = nullptr;
    NTSTATUS status = IoCreateDevice(driver, sizeof(AudioDevice), nullptr, FILE_DEVICE_UNKNOWN,
                                     FILE_AUTOGENERATED_DEVICE_NAME, FALSE, &self);
    if (!NT_SUCCESS(status))
        return status;
    AudioDevice* device = audioOf(self);
    // Null fields carry meaning later: no descriptors yet, no stream side, no interface names, no
    // stream running.
    RtlZeroMemory(device, sizeof(AudioDevice));
    device->kind = DeviceKind::function;
    device->self = self;
    device->pdo = pdo;
    KeInitializeSpinLock(&device->lock);
    initStreaming(device);
    IoInitializeRemoveLock(&device->removeLock, kPoolTag, 0, 0);
    device->lower = IoAttachDeviceToDeviceStack(self, pdo);
    // Without a lower device there is nowhere to send requests, so the new object is deleted
    // again.
    if (!device->lower) {
        IoDeleteDevice(self);
        return STATUS_NO_SUCH_DEVICE;
    }
    self->Flags |= DO_BUFFERED_IO | DO_POWER_PAGABLE;
    // The I/O manager clears this flag only for devices created in DriverEntry; one made in
    // AddDevice has to clear it itself or it cannot be opened.
    self->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

// Holds the remove lock across each request, so that a removal waits until the others are through.
// After a removal has begun the acquire fails and the IRP is completed with that status.
NTSTATUS audioPnp(AudioDevice* device, IRP* irp) {
    NTSTATUS status = IoAcquireRemoveLock(&device->removeLock, irp);
    if (!NT_SUCCESS(status))
        return completeRequest(irp, status);
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
        status = start(device, irp);
        break;
    case IRP_MN_SURPRISE_REMOVAL:
        // Gone: its interfaces go at once, its requests fail from now on.
        device->started = false;
        // The stream is told that the device is gone, unlike at IRP_MN_STOP_DEVICE, where it ends
        // as an ordinary stop.
        stopStreaming(device, true);
        enableInterfaces(device, false);
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = passDown(device->lower, irp);
        break;
    case IRP_MN_REMOVE_DEVICE:
        // The lock is already released and the device deleted, so the shared exit below must not
        // run.
        remove(device, irp);
        return STATUS_SUCCESS;
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = passDown(device->lower, irp);
        break;
    case IRP_MN_STOP_DEVICE:
        // The interfaces stay enabled through a stop; opens and control requests fail with
        // STATUS_DEVICE_NOT_CONNECTED until the next start sets the flag again.
        device->started = false;
        stopStreaming(device, false);
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = passDown(device->lower, irp);
        break;
    default:
        // A request not handled here goes down with its status unchanged, as PnP drivers must
        // leave it.
        status = passDown(device->lower, irp);
        break;
    }
    IoReleaseRemoveLock(&device->removeLock, irp);
    return status;
}
