#pragma once

// The power manager. Power requests travel only through PoCallDriver; every driver that receives
// a set or query power request starts the next one (PoStartNextPowerIrp) before its part ends,
// or the system stops (see irp.h). A driver asks for a device power request with
// PoRequestPowerIrp: the request goes to the top of the stack of the device named, and when it
// completes the requester's routine is called with its final status; the manager frees it.
//
// The system power state (working, sleeping) moves with setSystemPowerState: every started device
// stack (pnp.h) gets a system query-power request before the system sleeps (one refusal keeps it
// awake) and then a system set-power request, on the plug-and-play manager's thread.
//
// Threads: PoCallDriver and PoStartNextPowerIrp at most at DISPATCH_LEVEL, PoRequestPowerIrp too;
// the requester's routine runs on the completing thread.

#include "platform/wdm/irp.h"

namespace platform::wdm {

typedef void NTAPI REQUEST_POWER_COMPLETE(DEVICE_OBJECT* deviceObject, UCHAR minorFunction,
                                          POWER_STATE powerState, PVOID context, IO_STATUS_BLOCK* ioStatus);

NTSTATUS NTAPI PoCallDriver(DEVICE_OBJECT* deviceObject, IRP* irp);
void NTAPI PoStartNextPowerIrp(IRP* irp);
// Returns the previous state kept for the device.
POWER_STATE NTAPI PoSetPowerState(DEVICE_OBJECT* deviceObject, POWER_STATE_TYPE type, POWER_STATE state);

// IRP_MN_SET_POWER and IRP_MN_QUERY_POWER take a device state, IRP_MN_WAIT_WAKE the deepest
// system state to wake from. STATUS_PENDING when the request went out (`irp` may be null);
// STATUS_INVALID_PARAMETER for another minor code; STATUS_INSUFFICIENT_RESOURCES.
NTSTATUS NTAPI PoRequestPowerIrp(DEVICE_OBJECT* deviceObject, UCHAR minorFunction, POWER_STATE powerState,
                                 REQUEST_POWER_COMPLETE* completionFunction, PVOID context, IRP** irp);

SYSTEM_POWER_STATE systemPowerState();
// Working or one of the sleeping states. Returns the first refusal of a query, leaving the system
// working, or STATUS_SUCCESS.
NTSTATUS setSystemPowerState(SYSTEM_POWER_STATE state);

} // namespace platform::wdm
