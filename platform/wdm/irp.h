#pragma once

// I/O request packets and their stack locations. A request carries one stack location per
// device of the stack it is sent down; each driver reads its own (the current location) and
// fills the next one for the device below: copying its own, or skipping so the device below
// sees the same location. A completion routine is set in the next location and runs when the
// device below completes, as its invoke flags ask (success, error, cancel); returning
// STATUS_MORE_PROCESSING_REQUIRED stops completion there and leaves the request with the
// routine's driver, which completes or frees it later.
//
// Who frees a request: one built by IoBuildDeviceIoControlRequest (or by the model's I/O manager
// for a program's request) is finished by the model when completion reaches its top: the status
// is copied to the caller's status block, the caller's event is set, a buffered request's output
// is copied back, and the request is freed. One from IoAllocateIrp belongs to its driver, which
// stops completion with STATUS_MORE_PROCESSING_REQUIRED and frees it with IoFreeIrp.
//
// Requests live in non-paged pool (tag "Irp "), so a leaked request shows in the pool count and
// the pool's failure injection reaches request allocation too.
//
// Rules that stop the system: sending a request past its last stack location, completing one
// twice or with STATUS_PENDING, completing an allocated request past its top, sending a power
// request with IoCallDriver (power requests go through PoCallDriver).
//
// Threads: IoCallDriver and IoCompleteRequest at most at DISPATCH_LEVEL; completion routines run
// on the completing thread, at its level.

#include "platform/wdm/objects.h"
#include "platform/wdm/sync.h"
#include "platform/wdm/types.h"

namespace platform::wdm {

struct IRP;
struct IO_STACK_LOCATION;

struct IO_STATUS_BLOCK {
    NTSTATUS Status;
    ULONG_PTR Information;
};

typedef NTSTATUS NTAPI IO_COMPLETION_ROUTINE(DEVICE_OBJECT* deviceObject, IRP* irp, PVOID context);
typedef void NTAPI DRIVER_CANCEL(DEVICE_OBJECT* deviceObject, IRP* irp);

struct DEVICE_CAPABILITIES {
    USHORT Size;
    USHORT Version;
    ULONG DeviceD1 : 1;
    ULONG DeviceD2 : 1;
    ULONG LockSupported : 1;
    ULONG EjectSupported : 1;
    ULONG Removable : 1;
    ULONG DockDevice : 1;
    ULONG UniqueID : 1;
    ULONG SilentInstall : 1;
    ULONG RawDeviceOK : 1;
    ULONG SurpriseRemovalOK : 1;
    ULONG WakeFromD0 : 1;
    ULONG WakeFromD1 : 1;
    ULONG WakeFromD2 : 1;
    ULONG WakeFromD3 : 1;
    ULONG HardwareDisabled : 1;
    ULONG NonDynamic : 1;
    ULONG WarmEjectSupported : 1;
    ULONG NoDisplayInUI : 1;
    ULONG Reserved : 14;
    ULONG Address;
    ULONG UINumber;
    DEVICE_POWER_STATE DeviceState[PowerSystemMaximum];
    SYSTEM_POWER_STATE SystemWake;
    DEVICE_POWER_STATE DeviceWake;
    ULONG D1Latency;
    ULONG D2Latency;
    ULONG D3Latency;
};

struct IO_STACK_LOCATION {
    UCHAR MajorFunction;
    UCHAR MinorFunction;
    UCHAR Flags;
    UCHAR Control;
    union {
        struct {
            ULONG Options;
            USHORT FileAttributes;
            USHORT ShareAccess;
        } Create;
        // The lengths and code sit where Others' arguments do, as on the system, so a request
        // block put in Argument1 leaves the code alone.
        struct {
            alignas(PVOID) ULONG OutputBufferLength;
            alignas(PVOID) ULONG InputBufferLength;
            alignas(PVOID) ULONG IoControlCode;
            PVOID Type3InputBuffer;
        } DeviceIoControl;
        struct {
            DEVICE_CAPABILITIES* Capabilities;
        } DeviceCapabilities;
        struct {
            SYSTEM_POWER_STATE PowerState;
        } WaitWake;
        struct {
            ULONG SystemContext;
            POWER_STATE_TYPE Type;
            POWER_STATE State;
            ULONG ShutdownType;
        } Power;
        struct {
            PVOID Argument1;
            PVOID Argument2;
            PVOID Argument3;
            PVOID Argument4;
        } Others;
    } Parameters;
    DEVICE_OBJECT* DeviceObject;
    FILE_OBJECT* FileObject;
    IO_COMPLETION_ROUTINE* CompletionRoutine;
    PVOID Context;
};

struct IrpInternals; // the model's own bookkeeping

struct IRP {
    SHORT Type;
    USHORT Size;
    IO_STATUS_BLOCK IoStatus;
    union {
        IRP* MasterIrp;
        PVOID SystemBuffer;
    } AssociatedIrp;
    KPROCESSOR_MODE RequestorMode;
    BOOLEAN PendingReturned;
    CHAR StackCount;
    CHAR CurrentLocation; // StackCount + 1 before the request is first sent
    BOOLEAN Cancel;
    DRIVER_CANCEL* CancelRoutine;
    PVOID UserBuffer;
    IO_STATUS_BLOCK* UserIosb;
    KEVENT* UserEvent;
    struct {
        struct {
            IO_STACK_LOCATION* CurrentStackLocation;
            FILE_OBJECT* OriginalFileObject;
        } Overlay;
    } Tail;
    IrpInternals* Internals;
};

IRP* NTAPI IoAllocateIrp(CCHAR stackSize, BOOLEAN chargeQuota);
void NTAPI IoFreeIrp(IRP* irp);

// A synchronous device-control request for `deviceObject`'s stack, to be sent with IoCallDriver.
// Buffered codes get a system buffer holding the input; the output is copied back to
// `outputBuffer` at completion. Other transfer types pass the caller's pointers through
// (Type3InputBuffer, UserBuffer). Null when no request can be allocated.
IRP* NTAPI IoBuildDeviceIoControlRequest(ULONG ioControlCode, DEVICE_OBJECT* deviceObject, PVOID inputBuffer,
                                         ULONG inputBufferLength, PVOID outputBuffer,
                                         ULONG outputBufferLength, BOOLEAN internalDeviceIoControl,
                                         KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock);

inline IO_STACK_LOCATION* IoGetCurrentIrpStackLocation(IRP* irp) {
    return irp->Tail.Overlay.CurrentStackLocation;
}
inline IO_STACK_LOCATION* IoGetNextIrpStackLocation(IRP* irp) {
    return irp->Tail.Overlay.CurrentStackLocation - 1;
}
void NTAPI IoSkipCurrentIrpStackLocation(IRP* irp);
void NTAPI IoCopyCurrentIrpStackLocationToNext(IRP* irp);
void NTAPI IoSetCompletionRoutine(IRP* irp, IO_COMPLETION_ROUTINE* routine, PVOID context,
                                  BOOLEAN invokeOnSuccess, BOOLEAN invokeOnError, BOOLEAN invokeOnCancel);
void NTAPI IoMarkIrpPending(IRP* irp);

NTSTATUS NTAPI IoCallDriver(DEVICE_OBJECT* deviceObject, IRP* irp);
void NTAPI IoCompleteRequest(IRP* irp, LONG priorityBoost);

// Sets the request's cancel routine and returns the one it had.
DRIVER_CANCEL* NTAPI IoSetCancelRoutine(IRP* irp, DRIVER_CANCEL* cancelRoutine);
// Marks the request cancelled and calls its cancel routine, if it has one; true when it had.
BOOLEAN NTAPI IoCancelIrp(IRP* irp);

// Requests alive (allocated and not yet freed); tests read it.
ULONG irpsOutstanding();

// For the model's own managers. Their requests are spared the pool's failure injection.
// A system request with an event or status block is finished by the model like a built one;
// without either it belongs to the manager that allocated it.
IRP* allocateSystemIrp(CCHAR stackSize, KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock);
// A program's buffered request, as IoBuildDeviceIoControlRequest builds it.
IRP* buildSystemDeviceControl(ULONG ioControlCode, DEVICE_OBJECT* deviceObject, PVOID inputBuffer,
                              ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength,
                              KEVENT* event, IO_STATUS_BLOCK* ioStatusBlock);
// Sends a request whose completion sets `done` and fills `ioStatus` (a system or built request)
// and waits for it; returns its final status. A driver that returns without completing the
// request or marking it pending stops the system.
NTSTATUS callAndWait(DEVICE_OBJECT* device, IRP* irp, KEVENT* done, IO_STATUS_BLOCK* ioStatus);
// The power manager sends with this (PoCallDriver); every driver that received a set or query
// power request must have started the next one (markPowerStarted) by the time it ends, which
// verifyPowerStarted checks.
NTSTATUS callDriverForPower(DEVICE_OBJECT* deviceObject, IRP* irp);
void markPowerStarted(IRP* irp);
void verifyPowerStarted(IRP* irp);

// The routine that refuses requests a driver does not serve.
NTSTATUS invalidDeviceRequest(DEVICE_OBJECT* deviceObject, IRP* irp);

} // namespace platform::wdm
