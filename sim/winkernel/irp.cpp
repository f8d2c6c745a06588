/*
 * Ends requests or sends them to the lower driver, waiting where needed on a stack event that the
 * completion routine sets.
 */
#include "sim/winkernel/irp.h"

namespace {

NTSTATUS NTAPI signalled(DEVICE_OBJECT*, IRP*, PVOID context) {
    KeSetEvent(static_cast<KEVENT*>(context), IO_NO_INCREMENT, FALSE);
    // This status stops the completion at this point, so the IRP stays alive for forwardAndWait to
    // read and its caller to complete.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

} // namespace

NTSTATUS completeRequest(IRP* irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS forwardAndWait(DEVICE_OBJECT* lower, IRP* irp) {
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &signalled, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return irp->IoStatus.Status;
}

NTSTATUS passDown(DEVICE_OBJECT* lower, IRP* irp) {
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}
