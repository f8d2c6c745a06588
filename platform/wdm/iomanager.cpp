/*
 * Carries a program's open, control and close calls to a driver stack as requests, and waits for
 * each one. ioOpenFile ties a KernelFile to the device at the top of the stack, and later calls go
 * to that same device without looking up the top again. Create, cleanup and close share
 * sendFileRequest; ioDeviceControl builds its own request because it has buffers and a result
 * length. The device reference taken at open is held until ioCloseFile, the last call allowed on
 * the file.
 */
#include "platform/wdm/iomanager.h"

#include "platform/wdm/irql.h"
#include "platform/wdm/pnp.h"

#include <algorithm>

namespace platform::wdm {

// What stands behind one open. Drivers see only the embedded FILE_OBJECT, whose FileName points
// into `name`, so the string must stay unchanged while the file lives.
struct KernelFile {
    FILE_OBJECT object{};
    std::u16string name;
    DeviceNodeRef node; // null for a device outside any node
};

namespace {

NTSTATUS sendFileRequest(KernelFile* file, UCHAR major) {
    DEVICE_OBJECT* device = file->object.DeviceObject;
    // The event and status block can live on this stack frame because callAndWait does not return
    // before the event is set.
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    // Passing an event and a status block makes completion free the request, so it is not freed
    // here and must not be touched after callAndWait.
    IRP* irp = allocateSystemIrp(device->StackSize, &done, &ioStatus);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    irp->RequestorMode = UserMode;
    irp->Tail.Overlay.OriginalFileObject = &file->object;
    // The next location is the one the top driver will find as its current location once the
    // request is sent.
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = major;
    next->FileObject = &file->object;
    return callAndWait(device, irp, &done, &ioStatus);
}

} // namespace

NTSTATUS ioOpenFile(DEVICE_OBJECT* device, const std::u16string& fileName, KernelFile** out) {
    requireIrqlAtMost(PASSIVE_LEVEL, "ioOpenFile above PASSIVE_LEVEL");
    // Starting at the top lets attached filter devices see the requests before the device that was
    // named.
    DEVICE_OBJECT* top = IoGetAttachedDevice(device);
    if (deviceDeleted(top))
        return STATUS_DELETE_PENDING;
    if (top->Flags & DO_DEVICE_INITIALIZING)
        return STATUS_NO_SUCH_DEVICE;
    auto* file = new KernelFile;
    file->name = fileName;
    file->object.Type = 5;
    file->object.Size = sizeof(FILE_OBJECT);
    file->object.DeviceObject = top;
    // Length leaves out the closing NUL and MaximumLength includes it: a name of 2 units gives 4
    // and 6 bytes.
    file->object.FileName = {USHORT(file->name.size() * sizeof(WCHAR)),
                             USHORT((file->name.size() + 1) * sizeof(WCHAR)), file->name.data()};
    // Taken before the create request goes out, so the device object stays in memory while its
    // driver handles it. The failure path gives it back.
    referenceDevice(top);
    NTSTATUS status = sendFileRequest(file, IRP_MJ_CREATE);
    // A refused create leaves no open file behind, so neither cleanup nor close is sent for it.
    if (!NT_SUCCESS(status)) {
        dereferenceDevice(top);
        delete file;
        return status;
    }
    // The file is counted on its node only after the create succeeded, which is why the failure
    // path has no count to undo.
    file->node = pnpNodeOf(top);
    if (file->node)
        pnpFileOpened(file->node);
    *out = file;
    return STATUS_SUCCESS;
}

NTSTATUS ioDeviceControl(KernelFile* file, ULONG code, void* buffer, ULONG inLength, ULONG outLength,
                         ULONG_PTR* information) {
    requireIrqlAtMost(PASSIVE_LEVEL, "ioDeviceControl above PASSIVE_LEVEL");
    *information = 0;
    DEVICE_OBJECT* device = file->object.DeviceObject;
    if (deviceDeleted(device))
        return STATUS_DELETE_PENDING;
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    // One buffer serves as input and output. With a buffered code the input is copied out before
    // the driver runs and the output is copied back at completion, so the two do not collide.
    IRP* irp = buildSystemDeviceControl(code, device, buffer, inLength, buffer, outLength, &done, &ioStatus);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    irp->RequestorMode = UserMode;
    irp->Tail.Overlay.OriginalFileObject = &file->object;
    IoGetNextIrpStackLocation(irp)->FileObject = &file->object;
    NTSTATUS status = callAndWait(device, irp, &done, &ioStatus);
    // The count is held to outLength, since a driver may report more than fits. On failure it
    // keeps the 0 set at the start.
    if (NT_SUCCESS(status))
        *information = std::min<ULONG_PTR>(ioStatus.Information, outLength);
    return status;
}

void ioCloseFile(KernelFile* file) {
    DEVICE_OBJECT* device = file->object.DeviceObject;
    // Cleanup goes before close, the order drivers expect. Both results are ignored: the file is
    // released whatever the driver answers.
    if (!deviceDeleted(device)) {
        sendFileRequest(file, IRP_MJ_CLEANUP);
        sendFileRequest(file, IRP_MJ_CLOSE);
    }
    // This may lead to the removal of a surprise-removed device, so the reference is dropped only
    // afterwards.
    if (file->node)
        pnpFileClosed(file->node);
    dereferenceDevice(device);
    delete file;
}

// Several statuses share one code, so the mapping cannot be reversed: an open refused with
// STATUS_DELETE_PENDING reaches the program as 5, just like a denied access.
ULONG RtlNtStatusToDosError(NTSTATUS status) {
    switch (status) {
    case STATUS_SUCCESS:
        return 0;
    case STATUS_UNSUCCESSFUL:
        return 31; // ERROR_GEN_FAILURE
    case STATUS_NOT_IMPLEMENTED:
    case STATUS_INVALID_DEVICE_REQUEST:
        return 1; // ERROR_INVALID_FUNCTION
    case STATUS_INVALID_PARAMETER:
        return 87; // ERROR_INVALID_PARAMETER
    case STATUS_NO_SUCH_DEVICE:
    case STATUS_OBJECT_NAME_NOT_FOUND:
        return 2; // ERROR_FILE_NOT_FOUND
    case STATUS_ACCESS_DENIED:
    case STATUS_DELETE_PENDING:
        return 5; // ERROR_ACCESS_DENIED
    case STATUS_BUFFER_TOO_SMALL:
        return 122; // ERROR_INSUFFICIENT_BUFFER
    case STATUS_OBJECT_NAME_INVALID:
        return 123; // ERROR_INVALID_NAME
    case STATUS_OBJECT_NAME_COLLISION:
        return 183; // ERROR_ALREADY_EXISTS
    case STATUS_INSUFFICIENT_RESOURCES:
        return 1450; // ERROR_NO_SYSTEM_RESOURCES
    case STATUS_DEVICE_DATA_ERROR:
        return 23; // ERROR_CRC
    case STATUS_DEVICE_NOT_CONNECTED:
    case STATUS_DEVICE_NOT_READY:
        return 21; // ERROR_NOT_READY
    case STATUS_NOT_SUPPORTED:
        return 50; // ERROR_NOT_SUPPORTED
    case STATUS_CANCELLED:
        return 995; // ERROR_OPERATION_ABORTED
    case STATUS_INVALID_DEVICE_STATE:
        return 22; // ERROR_BAD_COMMAND
    case STATUS_IO_DEVICE_ERROR:
        return 1117; // ERROR_IO_DEVICE
    case STATUS_TIMEOUT:
        return 1460; // ERROR_TIMEOUT
    default:
        return 317; // ERROR_MR_MID_NOT_FOUND
    }
}

} // namespace platform::wdm
