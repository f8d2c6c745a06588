#pragma once

// Driver objects, device objects, file objects and the object name space.
//
// A driver object is made by the model when it loads a driver (loadDriverObject): its dispatch
// table starts with every entry refusing the request (STATUS_INVALID_DEVICE_REQUEST), and the
// driver's entry point fills in what it serves. Device objects have a zero-filled extension of
// the size asked for, flags, a stack size and an optional unique name ("\Device\..."); symbolic
// links ("\DosDevices\X", also spelled "\??\X") name devices for programs to open. Names compare
// without regard to letter case. Device objects stack: attaching puts a device above the top of
// another's stack and gives it a stack size one more than the device below.
//
// Ownership: the driver creates and deletes its device objects; a deleted device object stays in
// memory while file objects of the model still refer to it or a device is still attached to it.
// Threads: any thread at PASSIVE_LEVEL, except IoGetAttachedDevice (any level).

#include "platform/wdm/types.h"

#include <string>

namespace platform::wdm {

struct DRIVER_OBJECT;
struct DEVICE_OBJECT;
struct IRP;

typedef NTSTATUS NTAPI DRIVER_DISPATCH(DEVICE_OBJECT* deviceObject, IRP* irp);
typedef NTSTATUS NTAPI DRIVER_ADD_DEVICE(DRIVER_OBJECT* driverObject, DEVICE_OBJECT* physicalDeviceObject);
typedef void NTAPI DRIVER_UNLOAD(DRIVER_OBJECT* driverObject);
typedef NTSTATUS NTAPI DRIVER_INITIALIZE(DRIVER_OBJECT* driverObject, UNICODE_STRING* registryPath);

struct DRIVER_EXTENSION {
    DRIVER_OBJECT* DriverObject;
    DRIVER_ADD_DEVICE* AddDevice;
};

struct DRIVER_OBJECT {
    DEVICE_OBJECT* DeviceObject; // the driver's device objects, newest first, through NextDevice
    ULONG Flags;
    DRIVER_EXTENSION* DriverExtension;
    UNICODE_STRING DriverName;
    DRIVER_UNLOAD* DriverUnload;
    DRIVER_DISPATCH* MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1];
};

struct DeviceObjectInternals; // the model's own bookkeeping

struct DEVICE_OBJECT {
    SHORT Type;
    USHORT Size;
    DRIVER_OBJECT* DriverObject;
    DEVICE_OBJECT* NextDevice;     // next in the driver's list
    DEVICE_OBJECT* AttachedDevice; // the device above this one in its stack
    ULONG Flags;
    ULONG Characteristics;
    PVOID DeviceExtension;
    DEVICE_TYPE DeviceType;
    CCHAR StackSize;
    DeviceObjectInternals* DeviceObjectExtension;
};

struct FILE_OBJECT {
    SHORT Type;
    SHORT Size;
    DEVICE_OBJECT* DeviceObject;
    PVOID FsContext;
    UNICODE_STRING FileName; // what followed the device's name when it was opened
};

// Creates a driver object named `name` ("\Driver\x") and calls `entry` with it and the registry
// path; a failing entry leaves nothing behind and its status returns.
NTSTATUS loadDriverObject(const std::u16string& name, const std::u16string& registryPath,
                          DRIVER_INITIALIZE* entry, DRIVER_OBJECT** driver);
// Calls the driver's unload routine and frees the object. The driver must have deleted all its
// device objects; otherwise STATUS_INVALID_DEVICE_STATE and nothing happens.
NTSTATUS unloadDriverObject(DRIVER_OBJECT* driver);

NTSTATUS NTAPI IoCreateDevice(DRIVER_OBJECT* driverObject, ULONG deviceExtensionSize,
                              UNICODE_STRING* deviceName, DEVICE_TYPE deviceType, ULONG deviceCharacteristics,
                              BOOLEAN exclusive, DEVICE_OBJECT** deviceObject);
void NTAPI IoDeleteDevice(DEVICE_OBJECT* deviceObject);

NTSTATUS NTAPI IoCreateSymbolicLink(UNICODE_STRING* symbolicLinkName, UNICODE_STRING* deviceName);
NTSTATUS NTAPI IoDeleteSymbolicLink(UNICODE_STRING* symbolicLinkName);

// Returns the device `source` is now attached to (the top of `target`'s stack), or null when
// `target` has been deleted.
DEVICE_OBJECT* NTAPI IoAttachDeviceToDeviceStack(DEVICE_OBJECT* source, DEVICE_OBJECT* target);
// `target` is the device below the caller's device.
void NTAPI IoDetachDevice(DEVICE_OBJECT* target);
DEVICE_OBJECT* NTAPI IoGetAttachedDevice(DEVICE_OBJECT* deviceObject);

// For the model's I/O manager: a device kept in memory while a file refers to it.
void referenceDevice(DEVICE_OBJECT* device);
void dereferenceDevice(DEVICE_OBJECT* device);
bool deviceDeleted(const DEVICE_OBJECT* device);
// The device a link or device name leads to ("\??\KBX3Update", "\Device\KBX3Update"),
// referenced; null when there is none.
DEVICE_OBJECT* referenceDeviceByName(const std::u16string& name);
// The power state kept for the device (PoSetPowerState); returns the one it had.
POWER_STATE exchangeDevicePowerState(DEVICE_OBJECT* device, POWER_STATE state);
// The device this one is attached to, or null.
DEVICE_OBJECT* deviceBelow(const DEVICE_OBJECT* device);
// The device's name, or empty.
std::u16string deviceName(const DEVICE_OBJECT* device);

// Driver objects, device objects and symbolic links alive in the process; tests read them.
ULONG liveDeviceObjects();
ULONG liveSymbolicLinks();

} // namespace platform::wdm
