#pragma once

// kbx3up, the flash-update driver: a function driver for the interface while it presents its
// firmware-update identity. It makes one device object ("\Device\KBX3Update", link
// "\DosDevices\KBX3Update") above the USB bus's physical device object, reads the device's
// descriptors, selects its configuration, follows plug-and-play and power requests, and offers
// the request interface of platform/kbx3/kbx3.h over the default control pipe.
//
// Modules: flashupdate (entry, device object, USB submission, configuration, create and close,
// I/O counting), flashpnp (plug and play, start, stop, removal), flashpwr (power, capabilities),
// flashioctl (the device-control requests).
//
// Threads and levels: dispatch routines run at PASSIVE_LEVEL (the device object is power-pageable);
// completion routines may run at DISPATCH_LEVEL and touch only events, the request and the I/O
// count. IoCountSpinLock guards PendingIoCount and the signalling that follows a change; the
// state flags are written without a lock, as the system serialises plug-and-play and power
// requests per device. RequestBlockLock gives the shared request block and read buffer to one
// device-control request at a time.
//
// Ownership: the device extension owns the descriptors, the request block and the read buffer
// (pool blocks counted in gExAllocCount), from start or first use until removal.

// Built against the kernel model on Linux and against the system's DDK headers as the native
// driver kbx3up.sys (platform/wdm/wdm.h): the kernel's routines and the driver's entry points are
// NTAPI, and nothing here needs a C or C++ runtime, exceptions or static constructors.

#include "platform/base/callconv.h"
#include "platform/usbd/usbdrivr.h"
#include "platform/wdm/wdm.h"

#include <atomic>

// Traces: "KBX3FLASH: " and the message, when gDebugLevel is not 0 and is at least `level`.
#define KBX3_KdPrint(level, args)                                                                            \
    do {                                                                                                     \
        if (gDebugLevel != 0 && gDebugLevel >= (level)) {                                                    \
            DbgPrint("KBX3FLASH: ");                                                                         \
            DbgPrint args;                                                                                   \
        }                                                                                                    \
    } while (0)

// The checked build's assertions report the expression as written, the module (kModuleName of the
// source file) and the line, and carry on. clang-format is kept off around assertions whose
// spacing it would change, as that would change the text reported.
#define KBX3_ASSERT(expression)                                                                              \
    ((expression)                                                                                            \
         ? (void)0                                                                                           \
         : RtlAssert(const_cast<char*>(#expression), const_cast<char*>(kModuleName), __LINE__, nullptr))

// The state flags are written by plug-and-play and power requests and read by every request
// from any thread: each byte is read and written whole.
inline BOOLEAN readFlag(BOOLEAN& flag) {
    return std::atomic_ref<BOOLEAN>(flag).load(std::memory_order_relaxed);
}
inline void writeFlag(BOOLEAN& flag, BOOLEAN value) {
    std::atomic_ref<BOOLEAN>(flag).store(value, std::memory_order_relaxed);
}
// A count changed with interlocked operations, read without changing it.
inline LONG readCount(LONG& count) {
    return InterlockedCompareExchange(&count, 0, 0);
}

// 32-bit views of addresses for the traces, as the driver's own system prints them.
inline ULONG traceAddress(const void* p) {
    return ULONG(reinterpret_cast<ULONG_PTR>(p));
}

struct DEVICE_EXTENSION {
    DEVICE_OBJECT* TopOfStackDeviceObject;
    DEVICE_OBJECT* PhysicalDeviceObject;
    DEVICE_POWER_STATE CurrentDevicePowerState;
    USBD_CONFIGURATION_HANDLE UsbConfigurationHandle;
    USB_CONFIGURATION_DESCRIPTOR* UsbConfigurationDescriptor;
    USB_DEVICE_DESCRIPTOR* UsbDeviceDescriptor;
    URB* RequestBlock;
    UCHAR* ReadBuffer;
    DEVICE_CAPABILITIES DeviceCapabilities;
    IRP* PowerIrp;
    KEVENT RemoveEvent;
    KEVENT NoPendingIoEvent;
    KEVENT SelfPowerIrpEvent;
    KSPIN_LOCK IoCountSpinLock;
    LONG PendingIoCount;
    WCHAR DeviceLinkNameBuffer[256];
    BOOLEAN DeviceRemoved;
    BOOLEAN RemoveDeviceRequested;
    BOOLEAN StopDeviceRequested;
    BOOLEAN DeviceStarted;
    BOOLEAN EnabledForWakeup;
    BOOLEAN SelfPowerIrp;
    DEVICE_POWER_STATE PowerDownLevel;
    // A synchronization event, signalled while no request holds RequestBlock and ReadBuffer.
    KEVENT RequestBlockLock;
};

inline DEVICE_EXTENSION* extensionOf(DEVICE_OBJECT* DeviceObject) {
    return static_cast<DEVICE_EXTENSION*>(DeviceObject->DeviceExtension);
}

extern LONG gDebugLevel;
extern LONG gExAllocCount;
extern LONG gDriverIoCount;

constexpr ULONG kReadBufferSize = 128;
constexpr ULONG kStringBlockSize = 256;
constexpr ULONG kFirstConfigurationRead = sizeof(USB_CONFIGURATION_DESCRIPTOR) + 512;

// flashupdate
PLATFORM_EXPORT NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* DriverObject, UNICODE_STRING* RegistryPath);
void NTAPI BulkUsb_Unload(DRIVER_OBJECT* DriverObject);
NTSTATUS BulkUsb_CreateDeviceObject(DRIVER_OBJECT* DriverObject, DEVICE_OBJECT* PhysicalDeviceObject,
                                    DEVICE_OBJECT** DeviceObject);
NTSTATUS BulkUsb_CallUSBD(DEVICE_OBJECT* DeviceObject, URB* Urb);
NTSTATUS BulkUsb_ConfigureDevice(DEVICE_OBJECT* DeviceObject);
NTSTATUS BulkUsb_SelectInterface(DEVICE_OBJECT* DeviceObject,
                                 USB_CONFIGURATION_DESCRIPTOR* ConfigurationDescriptor);
NTSTATUS NTAPI BulkUsb_Create(DEVICE_OBJECT* DeviceObject, IRP* Irp);
NTSTATUS NTAPI BulkUsb_Close(DEVICE_OBJECT* DeviceObject, IRP* Irp);
NTSTATUS NTAPI BulkUsb_ProcessSysControlIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp);
void BulkUsb_IncrementIoCount(DEVICE_OBJECT* DeviceObject);
LONG BulkUsb_DecrementIoCount(DEVICE_OBJECT* DeviceObject);
BOOLEAN BulkUsb_CanAcceptIoRequests(DEVICE_OBJECT* DeviceObject);
PVOID BULKUSB_ExAllocatePool(POOL_TYPE PoolType, SIZE_T NumberOfBytes);
void BULKUSB_ExFreePool(PVOID p);
NTSTATUS NTAPI KBX3Flash_IrpCompletionRoutine(DEVICE_OBJECT* DeviceObject, IRP* Irp, PVOID Context);

// Frees a pool block the extension holds, if it holds one, and forgets it.
template <typename T> void releaseBlock(T*& block) {
    if (block)
        BULKUSB_ExFreePool(block);
    block = nullptr;
}

// flashpnp
NTSTATUS NTAPI BulkUsb_PnPAddDevice(DRIVER_OBJECT* DriverObject, DEVICE_OBJECT* PhysicalDeviceObject);
NTSTATUS NTAPI BulkUsb_ProcessPnPIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp);
NTSTATUS BulkUsb_StartDevice(DEVICE_OBJECT* DeviceObject);
NTSTATUS BulkUsb_StopDevice(DEVICE_OBJECT* DeviceObject);
NTSTATUS BulkUsb_RemoveDevice(DEVICE_OBJECT* DeviceObject);

// flashpwr
NTSTATUS NTAPI BulkUsb_ProcessPowerIrp(DEVICE_OBJECT* DeviceObject, IRP* Irp);
NTSTATUS BulkUsb_QueryCapabilities(DEVICE_OBJECT* LowerDeviceObject, DEVICE_CAPABILITIES* DeviceCapabilities);
BOOLEAN BulkUsb_SetDevicePowerState(DEVICE_OBJECT* DeviceObject, DEVICE_POWER_STATE DeviceState);
NTSTATUS BulkUsb_SelfSuspendOrActivate(DEVICE_OBJECT* DeviceObject, BOOLEAN fSuspend);
NTSTATUS BulkUsb_SelfRequestPowerIrp(DEVICE_OBJECT* DeviceObject, POWER_STATE PowerState);
NTSTATUS NTAPI KBX3Flash_PowerIrp_Complete(DEVICE_OBJECT* NullDeviceObject, IRP* Irp, PVOID Context);

// flashioctl
NTSTATUS NTAPI BulkUsb_ProcessIoctl(DEVICE_OBJECT* DeviceObject, IRP* Irp);
UCHAR* KBX3Flash_GetStringDescriptor(DEVICE_OBJECT* DeviceObject, UCHAR Index, ULONG* Transferred);
NTSTATUS KBX3Flash_LoadBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer);
NTSTATUS KBX3Flash_ProgBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer);
UCHAR* KBX3Flash_ReadBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer, ULONG* Transferred);
NTSTATUS KBX3Flash_WriteEepromWord(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer);
NTSTATUS KBX3Flash_ReadEepromWord(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer);
URB* KBX3Flash_GetRequestBlock(DEVICE_OBJECT* DeviceObject);
UCHAR* KBX3Flash_GetReadBuffer(DEVICE_OBJECT* DeviceObject);

// The names printed for plug-and-play minor codes and power states.
const char* PnPMinorFunctionString(UCHAR MinorFunction);
const char* DevicePowerStateString(DEVICE_POWER_STATE State);
const char* SystemPowerStateString(SYSTEM_POWER_STATE State);
