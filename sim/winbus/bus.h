#pragma once

// simbus.sys inside: a root-enumerated bus driver whose one child is the interface on a
// simulated USB port. The bus's function device (the FDO, on the root device the installer made)
// is named \Device\ArcusSimBus and takes the control requests of simbus.h; the child's physical
// device object (the PDO) answers the plug-and-play requests a USB hub answers for its port and
// the request blocks the function driver above it sends, from the firmware model of
// sim/hardware/flash_device.h.
//
// Threads and levels: dispatch routines at PASSIVE_LEVEL; the busy firmware's transfers complete
// from the bus's timer DPC at DISPATCH_LEVEL. Bus::lock (a spin lock) guards the child pointer, the
// plug state, the firmware and the queue of waiting transfers; the firmware model is plain memory
// in non-paged pool, so it may be served under it.
//
// Ownership: the bus owns the firmware (lasting while the bus lives: the flash outlives a plug)
// and the child PDO from its plug until the system removes it after an unplug.

#include "platform/wdm/wdm.h"
#include "sim/hardware/flash_device.h"
#include "sim/winbus/identities.h"
#include "sim/winbus/simbus.h"
#include "sim/winkernel/irp.h"

struct Bus;

// "ArsB" as it reads in memory.
constexpr ULONG kPoolTag = ULONG('A') | ULONG('r') << 8 | ULONG('s') << 16 | ULONG('B') << 24;

// Every device object of the driver starts with this, so dispatch tells the two kinds apart.
struct CommonExtension {
    bool isBus;
};

struct Child {
    CommonExtension common; // isBus false
    Bus* bus;
    DEVICE_OBJECT* self;
    const simbus::UsbIdentity* identity;
    bool present;                // reported in the bus's relations; false once unplugged (under Bus::lock)
    bool started;                // the system started it
    bool surpriseRemoved;        // told it is gone
    UCHAR configuration;         // selected configuration value, 0 when deconfigured
    UNICODE_STRING usbInterface; // the USB device interface a hub gives every device, once registered
};

struct Bus {
    CommonExtension common; // isBus true
    DEVICE_OBJECT* self;
    DEVICE_OBJECT* lower; // the root device's stack below us
    DEVICE_OBJECT* rootPdo;
    KSPIN_LOCK lock;
    DEVICE_OBJECT* child; // the plugged PDO, or one unplugged but not yet removed; null otherwise
    ULONG mode;           // of the plugged child, or the last one
    ULONG plugs;
    ULONG vendorTransfers;
    sim::FlashDevice* firmware;
    LONGLONG busyUntil; // performance-counter ticks; the firmware answers nothing before
    LIST_ENTRY waiting; // transfers that came while it was busy, oldest first
    ULONG waitingCount;
    KTIMER timer;
    KDPC dpc;
    bool linked; // the DOS link exists
};

inline CommonExtension* commonOf(DEVICE_OBJECT* device) {
    return static_cast<CommonExtension*>(device->DeviceExtension);
}
inline Bus* busOf(DEVICE_OBJECT* device) {
    return static_cast<Bus*>(device->DeviceExtension);
}
inline Child* childOf(DEVICE_OBJECT* device) {
    return static_cast<Child*>(device->DeviceExtension);
}

// Copies `count` UTF-16 units into the kernel's WCHAR.
void widen(WCHAR* to, const char16_t* from, SIZE_T count);
// Paged pool copy of a NUL-terminated (or, with `list`, an empty-string-terminated) id.
WCHAR* idCopy(const char16_t* text, bool list);

// bus_device.cpp: the bus's own device.
// The driver's AddDevice routine.
NTSTATUS NTAPI busAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* rootPdo);
NTSTATUS busPnp(Bus* bus, IRP* irp);
NTSTATUS busControl(Bus* bus, IRP* irp);

// child_device.cpp: the interface's PDO.
DEVICE_OBJECT* makeChild(Bus* bus, const simbus::UsbIdentity* identity);
NTSTATUS childPnp(Child* child, IRP* irp);

// transfers.cpp: request blocks on the default pipe.
NTSTATUS childSubmit(Child* child, IRP* irp);
// Fails the waiting transfers: the interface is gone. Called with the lock held.
void failWaiting(Bus* bus, LIST_ENTRY* failed);
void completeFailed(LIST_ENTRY* failed);
VOID NTAPI busTimerDpc(KDPC* dpc, PVOID context, PVOID, PVOID);
