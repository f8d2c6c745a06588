#pragma once

// The Wine path to a set request's values, a test double confined to the simulated world. Under
// Wine a driver's dispatch runs in winedevice.exe, and for a buffered request Wine never passes
// the bytes of the caller's output buffer: the system buffer holds winedevice's own heap there,
// and Irp->UserBuffer is winedevice's copy too. The values are read back from the requesting
// process instead:
//
//   1. PsGetCurrentProcessId and PsGetCurrentThreadId name the requester in the dispatch routine,
//      as on Windows.
//   2. The requesting thread waits inside its NtDeviceIoControlFile system call. It is held still
//      for a moment (wine_calls.h) and its context read: the stack pointer of the call.
//   3. The call's own arguments lie on that stack by the calling convention (all of them on i686,
//      the fifth on at 8-byte slots on x86-64): the slots holding the request's code, input
//      pointer and length, output pointer and length are found just above the stack pointer,
//      recognised by the code and both lengths, which the request carries.
//   4. The output buffer at that address is read from the requester's memory.
//
// The calls needed (OpenThread, SuspendThread, GetThreadContext, ResumeThread, OpenProcess,
// ReadProcessMemory, CloseHandle) are kernelbase.dll's, looked up in winedevice's module list
// (wine_calls.h), only under Wine. A Windows kernel has none of this, and never takes it.

#include "platform/wdm/wdm.h"

namespace wine {

bool fromRequestingProcess(IRP* irp, ULONG length);

} // namespace wine
