#pragma once

// The kernel I/O model's basic types and codes, in the shape a kernel-mode driver is written
// against: integer types, NT status codes and the request, flag and power codes the drivers of
// this system use. Values are the system's, so records and traces read as they would there.
//
// The model plays the kernel for drivers loaded into a program (the flash-update driver) and for
// the simulated USB bus under them. Everything here is plain data.
//
// The model declares what the system's kernel headers declare, under the same names and with the
// same calling shape (NTAPI on routines, PVOID where the system has it), so that a driver written
// against it builds unchanged against those headers (platform/wdm/wdm.h). The one difference a
// driver sees: WCHAR is char16_t here, as the system's 16-bit wchar_t is 32 bits wide on Linux.

#include "platform/base/callconv.h"

#include <cstddef>
#include <cstdint>

// The kernel's calling convention for its routines and the driver's: stdcall on 32-bit Windows.
#define NTAPI PLATFORM_STDCALL
#define VOID void

namespace platform::wdm {

using UCHAR = std::uint8_t;
using CHAR = char;
using CCHAR = char;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using ULONG_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using BOOLEAN = std::uint8_t;
using WCHAR = char16_t;
using PVOID = void*;
using LONGLONG = std::int64_t;
using PSTR = char*;
using KIRQL = UCHAR;
using NTSTATUS = LONG;
using DEVICE_TYPE = ULONG;

constexpr BOOLEAN FALSE = 0;
constexpr BOOLEAN TRUE = 1;

// Status codes.
constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_TIMEOUT = 0x102;
constexpr NTSTATUS STATUS_PENDING = 0x103;
constexpr NTSTATUS STATUS_UNSUCCESSFUL = NTSTATUS(0xC0000001);
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = NTSTATUS(0xC0000002);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = NTSTATUS(0xC000000D);
constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = NTSTATUS(0xC000000E);
constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = NTSTATUS(0xC0000010);
constexpr NTSTATUS STATUS_MORE_PROCESSING_REQUIRED = NTSTATUS(0xC0000016);
constexpr NTSTATUS STATUS_ACCESS_DENIED = NTSTATUS(0xC0000022);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = NTSTATUS(0xC0000023);
constexpr NTSTATUS STATUS_OBJECT_NAME_INVALID = NTSTATUS(0xC0000033);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = NTSTATUS(0xC0000034);
constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = NTSTATUS(0xC0000035);
constexpr NTSTATUS STATUS_DELETE_PENDING = NTSTATUS(0xC0000056);
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = NTSTATUS(0xC000009A);
constexpr NTSTATUS STATUS_DEVICE_DATA_ERROR = NTSTATUS(0xC000009C);
constexpr NTSTATUS STATUS_DEVICE_NOT_CONNECTED = NTSTATUS(0xC000009D);
constexpr NTSTATUS STATUS_DEVICE_NOT_READY = NTSTATUS(0xC00000A3);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = NTSTATUS(0xC00000BB);
constexpr NTSTATUS STATUS_CANCELLED = NTSTATUS(0xC0000120);
constexpr NTSTATUS STATUS_INVALID_DEVICE_STATE = NTSTATUS(0xC0000184);
constexpr NTSTATUS STATUS_IO_DEVICE_ERROR = NTSTATUS(0xC0000185);

constexpr bool NT_SUCCESS(NTSTATUS status) {
    return status >= 0;
}

// Interrupt request levels a driver of this kind runs at.
constexpr KIRQL PASSIVE_LEVEL = 0;
constexpr KIRQL APC_LEVEL = 1;
constexpr KIRQL DISPATCH_LEVEL = 2;

// Major request codes.
constexpr UCHAR IRP_MJ_CREATE = 0x00;
constexpr UCHAR IRP_MJ_CLOSE = 0x02;
constexpr UCHAR IRP_MJ_READ = 0x03;
constexpr UCHAR IRP_MJ_WRITE = 0x04;
constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;
constexpr UCHAR IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
constexpr UCHAR IRP_MJ_CLEANUP = 0x12;
constexpr UCHAR IRP_MJ_POWER = 0x16;
constexpr UCHAR IRP_MJ_SYSTEM_CONTROL = 0x17;
constexpr UCHAR IRP_MJ_PNP = 0x1B;
constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

// Plug-and-play minor codes.
constexpr UCHAR IRP_MN_START_DEVICE = 0x00;
constexpr UCHAR IRP_MN_QUERY_REMOVE_DEVICE = 0x01;
constexpr UCHAR IRP_MN_REMOVE_DEVICE = 0x02;
constexpr UCHAR IRP_MN_CANCEL_REMOVE_DEVICE = 0x03;
constexpr UCHAR IRP_MN_STOP_DEVICE = 0x04;
constexpr UCHAR IRP_MN_QUERY_STOP_DEVICE = 0x05;
constexpr UCHAR IRP_MN_CANCEL_STOP_DEVICE = 0x06;
constexpr UCHAR IRP_MN_QUERY_DEVICE_RELATIONS = 0x07;
constexpr UCHAR IRP_MN_QUERY_INTERFACE = 0x08;
constexpr UCHAR IRP_MN_QUERY_CAPABILITIES = 0x09;
constexpr UCHAR IRP_MN_QUERY_RESOURCES = 0x0A;
constexpr UCHAR IRP_MN_QUERY_RESOURCE_REQUIREMENTS = 0x0B;
constexpr UCHAR IRP_MN_QUERY_DEVICE_TEXT = 0x0C;
constexpr UCHAR IRP_MN_FILTER_RESOURCE_REQUIREMENTS = 0x0D;
constexpr UCHAR IRP_MN_READ_CONFIG = 0x0F;
constexpr UCHAR IRP_MN_WRITE_CONFIG = 0x10;
constexpr UCHAR IRP_MN_EJECT = 0x11;
constexpr UCHAR IRP_MN_SET_LOCK = 0x12;
constexpr UCHAR IRP_MN_QUERY_ID = 0x13;
constexpr UCHAR IRP_MN_QUERY_PNP_DEVICE_STATE = 0x14;
constexpr UCHAR IRP_MN_QUERY_BUS_INFORMATION = 0x15;
constexpr UCHAR IRP_MN_DEVICE_USAGE_NOTIFICATION = 0x16;
constexpr UCHAR IRP_MN_SURPRISE_REMOVAL = 0x17;

// Power minor codes.
constexpr UCHAR IRP_MN_WAIT_WAKE = 0x00;
constexpr UCHAR IRP_MN_POWER_SEQUENCE = 0x01;
constexpr UCHAR IRP_MN_SET_POWER = 0x02;
constexpr UCHAR IRP_MN_QUERY_POWER = 0x03;

// Stack location control bits.
constexpr UCHAR SL_PENDING_RETURNED = 0x01;
constexpr UCHAR SL_INVOKE_ON_CANCEL = 0x20;
constexpr UCHAR SL_INVOKE_ON_SUCCESS = 0x40;
constexpr UCHAR SL_INVOKE_ON_ERROR = 0x80;

// Device object flags and characteristics.
constexpr ULONG DO_BUFFERED_IO = 0x00000004;
constexpr ULONG DO_DIRECT_IO = 0x00000010;
constexpr ULONG DO_DEVICE_INITIALIZING = 0x00000080;
constexpr ULONG DO_POWER_PAGABLE = 0x00002000;
constexpr ULONG FILE_AUTOGENERATED_DEVICE_NAME = 0x00000080;

constexpr DEVICE_TYPE FILE_DEVICE_BUS_EXTENDER = 0x2A;
constexpr DEVICE_TYPE FILE_DEVICE_UNKNOWN = 0x22;

// Request codes: device type in bits 16-31, access in 14-15, function in 2-13, method in 0-1.
constexpr ULONG METHOD_BUFFERED = 0;
constexpr ULONG METHOD_NEITHER = 3;
constexpr ULONG FILE_ANY_ACCESS = 0;
constexpr ULONG CTL_CODE(ULONG deviceType, ULONG function, ULONG method, ULONG access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

enum POOL_TYPE : int {
    NonPagedPool = 0,
    PagedPool = 1,
};

enum EVENT_TYPE : int {
    NotificationEvent = 0,
    SynchronizationEvent = 1,
};

enum KWAIT_REASON : int {
    Executive = 0,
};

enum KPROCESSOR_MODE : CHAR {
    KernelMode = 0,
    UserMode = 1,
};

constexpr LONG IO_NO_INCREMENT = 0;

enum SYSTEM_POWER_STATE : int {
    PowerSystemUnspecified = 0,
    PowerSystemWorking = 1,
    PowerSystemSleeping1 = 2,
    PowerSystemSleeping2 = 3,
    PowerSystemSleeping3 = 4,
    PowerSystemHibernate = 5,
    PowerSystemShutdown = 6,
    PowerSystemMaximum = 7,
};

enum DEVICE_POWER_STATE : int {
    PowerDeviceUnspecified = 0,
    PowerDeviceD0 = 1,
    PowerDeviceD1 = 2,
    PowerDeviceD2 = 3,
    PowerDeviceD3 = 4,
    PowerDeviceMaximum = 5,
};

enum POWER_STATE_TYPE : int {
    SystemPowerState = 0,
    DevicePowerState = 1,
};

union POWER_STATE {
    SYSTEM_POWER_STATE SystemState;
    DEVICE_POWER_STATE DeviceState;
};

union LARGE_INTEGER {
    struct {
        ULONG LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

// A counted UTF-16 string; Length and MaximumLength are in bytes. Strings the model hands to a
// driver are also NUL-terminated.
struct UNICODE_STRING {
    USHORT Length;
    USHORT MaximumLength;
    WCHAR* Buffer;
};

// Points `destination` at `source` (not copied); null gives the empty string.
void NTAPI RtlInitUnicodeString(UNICODE_STRING* destination, const WCHAR* source);

} // namespace platform::wdm
