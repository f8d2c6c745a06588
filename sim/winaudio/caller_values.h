#pragma once

// Where a set request's values come from. The driver library sends them in the output buffer of a
// buffered request with an empty input buffer (the protocol of the real driver, kept as Windows
// needs it): the I/O manager copies only the input into the system buffer, so the driver reads
// the values from the caller's buffer itself. Two paths do that, one per kernel:
//
//   Windows  the dispatch routine runs in the caller's context, so the caller's buffer
//            (Irp->UserBuffer) is read where it is, secured against unmapping while it is read.
//            Nothing here can test this path: the tests run under Wine.
//   Wine     a test double (wine_caller.h): the dispatch runs in winedevice.exe and the system
//            buffer holds winedevice's own heap in place of the caller's bytes, so they are read
//            back from the requesting process.
//
// At PASSIVE_LEVEL, in the dispatch routine, before any lock is taken.

#include "platform/wdm/wdm.h"

// Fills the first `length` bytes of the system buffer with the caller's output buffer. False when
// they cannot be had; the request then fails without touching the device.
bool fetchCallerValues(IRP* irp, ULONG length);
// Whether the driver runs under Wine (its registry holds HKLM\Software\Wine); asked once.
bool underWine();
