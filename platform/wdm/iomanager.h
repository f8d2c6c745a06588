#pragma once

// The I/O manager's side of a program's requests: an open of a device becomes a create request
// to the top of its stack, a device-control call a buffered device-control request, and the
// close of the last handle a cleanup and a close request. Each call waits until its request has
// completed. Files are counted on their device node (pnp.h), so a surprise-removed device is
// removed once its last file closes.
//
// Ownership: ioOpenFile returns a file the caller closes with ioCloseFile exactly once; the file
// keeps its device object in memory. Once the device object is deleted (its stack removed) no
// request is sent to it any more: they fail with STATUS_DELETE_PENDING, and close sends nothing.
// Threads: any thread at PASSIVE_LEVEL; requests on one file may run from several threads.

#include "platform/wdm/irp.h"

#include <string>

namespace platform::wdm {

struct KernelFile;

// `fileName` is what followed the device's name in the opened path ("" or "\...").
NTSTATUS ioOpenFile(DEVICE_OBJECT* device, const std::u16string& fileName, KernelFile** file);
// `buffer` holds max(inLength, outLength) bytes: the input at the call, the output afterwards.
// On success `*information` is the output length the driver reported (at most outLength).
NTSTATUS ioDeviceControl(KernelFile* file, ULONG code, void* buffer, ULONG inLength, ULONG outLength,
                         ULONG_PTR* information);
void ioCloseFile(KernelFile* file);

// The Windows error code a status becomes for a program (ERROR_MR_MID_NOT_FOUND, 317, for a
// status without one).
ULONG NTAPI RtlNtStatusToDosError(NTSTATUS status);

} // namespace platform::wdm
