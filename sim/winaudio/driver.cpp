// arcus12u.sys: entry, dispatch, the helper every part uses.

#include "sim/winaudio/audio.h"

#include "sim/winaudio/stream_side.h"

#include "platform/base/callconv.h"

namespace {

// The stream side is no plug-and-play device: it takes no PnP, power or system requests.
bool streamSide(DEVICE_OBJECT* device) {
    return kindOf(device) == DeviceKind::streamSide;
}

NTSTATUS refused(IRP* irp) {
    return completeRequest(irp, STATUS_INVALID_DEVICE_REQUEST);
}

NTSTATUS NTAPI dispatchPnp(DEVICE_OBJECT* device, IRP* irp) {
    if (streamSide(device))
        return refused(irp);
    return audioPnp(audioOf(device), irp);
}

// Power: passed down the stack; the PDO agrees to every state.
NTSTATUS NTAPI dispatchPower(DEVICE_OBJECT* device, IRP* irp) {
    if (streamSide(device)) {
        PoStartNextPowerIrp(irp);
        return refused(irp);
    }
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(audioOf(device)->lower, irp);
}

NTSTATUS NTAPI dispatchSystemControl(DEVICE_OBJECT* device, IRP* irp) {
    if (streamSide(device))
        return refused(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(audioOf(device)->lower, irp);
}

// The control file is the interface path itself, the stream file the path followed by "\IO"
// (or, under Wine, the stream side); nothing else opens.
NTSTATUS NTAPI dispatchCreate(DEVICE_OBJECT* device, IRP* irp) {
    if (streamSide(device))
        return streamSideCreate(streamSideOf(device), irp);
    const FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    if (!audioOf(device)->started)
        return completeRequest(irp, STATUS_DEVICE_NOT_CONNECTED);
    bool known = !file || file->FileName.Length == 0 || isStreamFile(file);
    return completeRequest(irp, known ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND);
}

// A stream file that closes ends the streaming it started.
NTSTATUS NTAPI dispatchClose(DEVICE_OBJECT* device, IRP* irp) {
    if (streamSide(device))
        return streamSideClose(streamSideOf(device), irp);
    AudioDevice* audio = audioOf(device);
    if (NT_SUCCESS(IoAcquireRemoveLock(&audio->removeLock, irp))) {
        streamFileClosed(audio, IoGetCurrentIrpStackLocation(irp)->FileObject);
        IoReleaseRemoveLock(&audio->removeLock, irp);
    }
    return completeRequest(irp, STATUS_SUCCESS);
}

NTSTATUS NTAPI dispatchControl(DEVICE_OBJECT* object, IRP* irp) {
    if (streamSide(object))
        return streamSideControl(streamSideOf(object), irp);
    AudioDevice* device = audioOf(object);
    NTSTATUS status = IoAcquireRemoveLock(&device->removeLock, irp);
    if (!NT_SUCCESS(status))
        return completeRequest(irp, status);
    status = audioControl(device, irp, isStreamFile(IoGetCurrentIrpStackLocation(irp)->FileObject));
    IoReleaseRemoveLock(&device->removeLock, irp);
    return status;
}

VOID NTAPI unload(DRIVER_OBJECT*) {}

} // namespace

PLATFORM_EXPORT NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING*) {
    driver->MajorFunction[IRP_MJ_CREATE] = &dispatchCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = &dispatchClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &dispatchControl;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &dispatchSystemControl;
    driver->MajorFunction[IRP_MJ_PNP] = &dispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &dispatchPower;
    driver->DriverExtension->AddDevice = &audioAddDevice;
    driver->DriverUnload = &unload;
    return STATUS_SUCCESS;
}
