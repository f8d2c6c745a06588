// The stream file's own device object under Wine: see stream_side.h.

#include "sim/winaudio/stream_side.h"

#include "sim/winaudio/caller_values.h"

namespace {

constexpr WCHAR kDevicePrefix[] = L"\\Device\\Arcus12uStream";
// Counts up for each attempt to make a side and is not lowered when one goes, so a new side does
// not meet the name of an old one. The first number is 1, since the increment returns the new
// value.
LONG g_sides = 0;

// "\Device\Arcus12uStreamN" into `text` (kMaxStreamName characters).
void deviceName(WCHAR* text, ULONG number) {
    USHORT n = 0;
    for (; kDevicePrefix[n]; ++n)
        text[n] = kDevicePrefix[n];
    WCHAR digits[10];
    int count = 0;
    // The digits come out last first and are written back in reverse: 12 is stored as '2', '1' and
    // ends as "12". The do loop also gives 0 its digit.
    do {
        digits[count++] = WCHAR(L'0' + number % 10);
        number /= 10;
    } while (number);
    while (count)
        text[n++] = digits[--count];
    text[n] = 0;
}

// The interface's link with "#IO" after it; false when it does not fit.
bool streamLinkOf(const UNICODE_STRING& interfaceLink, StreamSide* side) {
    static constexpr WCHAR kSuffix[] = L"#IO";
    USHORT units = interfaceLink.Length / sizeof(WCHAR);
    // Room is needed for the suffix and the terminator. 188 characters fit, with the terminator at
    // index 191; 189 are refused.
    if (units + 3 >= kMaxStreamLink)
        return false;
    for (USHORT i = 0; i < units; ++i)
        side->linkText[i] = interfaceLink.Buffer[i];
    for (USHORT i = 0; i < 3; ++i)
        side->linkText[units + i] = kSuffix[i];
    side->linkText[units + 3] = 0;
    // The string points into the side itself, so it is valid only while the side exists at this
    // address.
    RtlInitUnicodeString(&side->link, side->linkText);
    return true;
}

} // namespace

NTSTATUS makeStreamSide(AudioDevice* owner) {
    if (owner->streamSide || !underWine())
        return STATUS_SUCCESS;
    WCHAR text[kMaxStreamName];
    deviceName(text, ULONG(InterlockedIncrement(&g_sides)));
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, text);
    DEVICE_OBJECT* self = nullptr;
    NTSTATUS status = IoCreateDevice(owner->self->DriverObject, sizeof(StreamSide), &name,
                                     FILE_DEVICE_UNKNOWN, 0, FALSE, &self);
    if (!NT_SUCCESS(status))
        return status;
    StreamSide* side = streamSideOf(self);
    RtlZeroMemory(side, sizeof(StreamSide));
    side->kind = DeviceKind::streamSide;
    side->self = self;
    side->owner = owner;
    // The side keeps its name because linkStreamSide needs it later as the link's target.
    RtlCopyMemory(side->nameText, text, sizeof text);
    IoInitializeRemoveLock(&side->removeLock, kPoolTag, 0, 0);
    // Fails before the owner points at the side, so deleting the object is the whole clean-up.
    if (!streamLinkOf(owner->driverInterface, side)) {
        IoDeleteDevice(self);
        return STATUS_NAME_TOO_LONG;
    }
    self->Flags |= DO_BUFFERED_IO;
    self->Flags &= ~DO_DEVICE_INITIALIZING;
    // Set last, once the side is complete; a null pointer here makes the link and delete calls do
    // nothing.
    owner->streamSide = side;
    return STATUS_SUCCESS;
}

void linkStreamSide(AudioDevice* owner, bool on) {
    StreamSide* side = owner->streamSide;
    // Repeated calls are harmless: a removal after a surprise removal unlinks again, and a restart
    // after a stop finds the link still there.
    if (!side || side->linked == on)
        return;
    if (on) {
        UNICODE_STRING target;
        RtlInitUnicodeString(&target, side->nameText);
        // A link that cannot be made leaves linked false, so there is nothing to delete later.
        side->linked = NT_SUCCESS(IoCreateSymbolicLink(&side->link, &target));
    } else {
        IoDeleteSymbolicLink(&side->link);
        side->linked = false;
    }
}

void deleteStreamSide(AudioDevice* owner) {
    StreamSide* side = owner->streamSide;
    if (!side)
        return;
    linkStreamSide(owner, false);
    // Nothing new reaches the owner through the side from here; the requests in progress end.
    IoAcquireRemoveLock(&side->removeLock, owner);
    // The call needs a lock already held, which is why it is acquired just above. It then waits
    // for the requests in progress and makes later acquires fail.
    IoReleaseRemoveLockAndWait(&side->removeLock, owner);
    side->owner = nullptr;
    owner->streamSide = nullptr;
    // A handle still open keeps the object alive for a while; its close then fails to take the
    // lock and touches no owner.
    IoDeleteDevice(side->self);
}

// Only the side itself opens, while its owner runs.
NTSTATUS streamSideCreate(StreamSide* side, IRP* irp) {
    const FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    NTSTATUS status = IoAcquireRemoveLock(&side->removeLock, irp);
    if (!NT_SUCCESS(status))
        return completeRequest(irp, status);
    // The owner can be read here because its removal waits for this lock before it goes.
    if (!side->owner->started)
        status = STATUS_DEVICE_NOT_CONNECTED;
    else if (file && file->FileName.Length != 0)
        status = STATUS_OBJECT_NAME_NOT_FOUND;
    IoReleaseRemoveLock(&side->removeLock, irp);
    return completeRequest(irp, status);
}

NTSTATUS streamSideControl(StreamSide* side, IRP* irp) {
    NTSTATUS status = IoAcquireRemoveLock(&side->removeLock, irp);
    if (!NT_SUCCESS(status))
        return completeRequest(irp, status);
    // The side opens only as the stream file, so the request is served as one without a look at
    // the file name.
    status = audioControl(side->owner, irp, true);
    IoReleaseRemoveLock(&side->removeLock, irp);
    return status;
}

// A close completes with success even when the side is being deleted; by then the owner's removal
// has stopped the stream.
NTSTATUS streamSideClose(StreamSide* side, IRP* irp) {
    if (NT_SUCCESS(IoAcquireRemoveLock(&side->removeLock, irp))) {
        if (side->owner)
            streamFileClosed(side->owner, IoGetCurrentIrpStackLocation(irp)->FileObject);
        IoReleaseRemoveLock(&side->removeLock, irp);
    }
    return completeRequest(irp, STATUS_SUCCESS);
}
