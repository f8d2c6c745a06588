#pragma once

// The request handling the simulation's kernel drivers (sim/winbus, sim/winaudio) share: ending a
// request, and handing one to the driver below in the device's stack.
//
// Dispatch routines call these at PASSIVE_LEVEL (completeRequest also at DISPATCH_LEVEL); `lower`
// is the device the caller attached to, which the caller's device object keeps.

#include "platform/wdm/wdm.h"

// Completes the request with `status` and `information`; returns `status`.
NTSTATUS completeRequest(IRP* irp, NTSTATUS status, ULONG_PTR information = 0);
// Sends the request down and waits for its end; the request stays the caller's to complete.
NTSTATUS forwardAndWait(DEVICE_OBJECT* lower, IRP* irp);
// Hands the request to the driver below, which completes it.
NTSTATUS passDown(DEVICE_OBJECT* lower, IRP* irp);
