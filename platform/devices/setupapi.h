#pragma once

// Device enumeration in the calling shape of the system's device installation functions.
//
// setupDiGetClassDevs takes a snapshot: the devices and interfaces that match at that moment.
// Devices that come or go afterwards do not change a set already taken.
//
// Records carry a size field that the caller sets; a wrong value fails with
// ERROR_INVALID_USER_BUFFER. The sizes are those of the 32-bit system, which our callers use.
//
// Threads: any thread; a set may be read from several threads but destroyed by one.

#include "platform/base/guid.h"
#include "platform/kernel/handle.h"

#include <cstdint>

namespace platform {

using HDEVINFO = Handle;

constexpr std::uint32_t DIGCF_PRESENT = 0x2;
constexpr std::uint32_t DIGCF_ALLCLASSES = 0x4;
constexpr std::uint32_t DIGCF_DEVICEINTERFACE = 0x10;

constexpr std::uint32_t SPDRP_DEVICEDESC = 0x0;
constexpr std::uint32_t SPDRP_HARDWAREID = 0x1;
constexpr std::uint32_t SPDRP_SERVICE = 0x4;
constexpr std::uint32_t SPDRP_CLASS = 0x7;
constexpr std::uint32_t SPDRP_CLASSGUID = 0x8;
constexpr std::uint32_t SPDRP_FRIENDLYNAME = 0xC;

constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_MULTI_SZ = 7;

constexpr std::uint32_t SPINT_ACTIVE = 0x1;

struct SpDeviceInterfaceData {
    std::uint32_t cbSize; // sizeof(SpDeviceInterfaceData)
    Guid interfaceClassGuid;
    std::uint32_t flags; // SPINT_ACTIVE while the device is present
    std::uint32_t reserved;
};
static_assert(sizeof(SpDeviceInterfaceData) == 28);

struct SpDevinfoData {
    std::uint32_t cbSize; // sizeof(SpDevinfoData)
    Guid classGuid;       // the setup class
    std::uint32_t devInst;
    std::uint32_t reserved;
};
static_assert(sizeof(SpDevinfoData) == 28);

// A variable-length record: the path runs on past the declared array. cbSize is the size of the
// fixed part, 5, whatever size the caller allocated.
#pragma pack(push, 1)
struct SpDeviceInterfaceDetailData {
    std::uint32_t cbSize;
    char devicePath[1];
};
#pragma pack(pop)
static_assert(sizeof(SpDeviceInterfaceDetailData) == 5);

// The system's error codes of the installation functions.
constexpr std::uint32_t ERROR_EXPECTED_SECTION_NAME = 0xE0000000;
constexpr std::uint32_t ERROR_BAD_SECTION_NAME_LINE = 0xE0000001;
constexpr std::uint32_t ERROR_SECTION_NAME_TOO_LONG = 0xE0000002;
constexpr std::uint32_t ERROR_GENERAL_SYNTAX = 0xE0000003;
constexpr std::uint32_t ERROR_WRONG_INF_STYLE = 0xE0000100;
constexpr std::uint32_t ERROR_SECTION_NOT_FOUND = 0xE0000101;
constexpr std::uint32_t ERROR_LINE_NOT_FOUND = 0xE0000102;
constexpr std::uint32_t ERROR_INVALID_CLASS = 0xE0000209;
constexpr std::uint32_t ERROR_NO_SUCH_DEVINST = 0xE000020B;

// The two kinds of driver lists.
constexpr std::uint32_t SPDIT_CLASSDRIVER = 0x1;
constexpr std::uint32_t SPDIT_COMPATDRIVER = 0x2;

// One driver of a driver list (SP_DRVINFO_DATA_V2_A, packed as the 32-bit system packs it).
#pragma pack(push, 1)
struct SpDrvinfoData {
    std::uint32_t cbSize; // sizeof(SpDrvinfoData)
    std::uint32_t driverType;
    std::uint32_t reserved;
    char description[256];
    char mfgName[256];
    char providerName[256];
    std::uint64_t driverDate;    // FILETIME of the INF's DriverVer date
    std::uint64_t driverVersion; // DriverVer's w.x.y.z as four 16-bit parts, w highest
};
#pragma pack(pop)
static_assert(sizeof(SpDrvinfoData) == 796);

// `classGuid` names an interface class with DIGCF_DEVICEINTERFACE, else a setup class; it may be
// null with DIGCF_ALLCLASSES. INVALID_HANDLE_VALUE with the last error on failure.
HDEVINFO setupDiGetClassDevs(const Guid* classGuid, std::uint32_t flags);
bool setupDiDestroyDeviceInfoList(HDEVINFO set);

// The index-th interface of the class in the set; ERROR_NO_MORE_ITEMS past the end.
bool setupDiEnumDeviceInterfaces(HDEVINFO set, const Guid* interfaceClass, std::uint32_t index,
                                 SpDeviceInterfaceData* data);

// The interface's path, and optionally its device. With a detail record that is too small (or
// none and size 0) it fails with ERROR_INSUFFICIENT_BUFFER and sets `*required`.
bool setupDiGetDeviceInterfaceDetail(HDEVINFO set, const SpDeviceInterfaceData* data,
                                     SpDeviceInterfaceDetailData* detail, std::uint32_t detailSize,
                                     std::uint32_t* required, SpDevinfoData* devinfo);

// The index-th device of the set; ERROR_NO_MORE_ITEMS past the end.
bool setupDiEnumDeviceInfo(HDEVINFO set, std::uint32_t index, SpDevinfoData* devinfo);

// A device property as text (REG_SZ) or, for the hardware id, a list (REG_MULTI_SZ). A property
// the device lacks gives ERROR_INVALID_DATA; a short buffer ERROR_INSUFFICIENT_BUFFER with
// `*required` set and nothing copied. `type` and `required` may be null.
bool setupDiGetDeviceRegistryProperty(HDEVINFO set, const SpDevinfoData* devinfo, std::uint32_t property,
                                      std::uint32_t* type, void* buffer, std::uint32_t size,
                                      std::uint32_t* required);

// The device's instance identifier (devicetree.h) with its terminator; sizes as for properties.
// ERROR_NO_SUCH_DEVINST once the device's node has been removed.
bool setupDiGetDeviceInstanceId(HDEVINFO set, const SpDevinfoData* devinfo, char* buffer, std::uint32_t size,
                                std::uint32_t* required);

// Removes the device's node (devicetree.h: removeNode). ERROR_NO_SUCH_DEVINST when the node is gone
// already.
bool setupDiRemoveDevice(HDEVINFO set, const SpDevinfoData* devinfo);

// Builds the set's class-driver list (SPDIT_CLASSDRIVER, `devinfo` null): every model of the
// installed INF files of the set's setup class, or of every class for a set of all classes. As
// the system does when it searches its INF files, each file read gets its precompiled form
// "<name>.PNF" beside it, made afresh when the INF has changed. Other kinds of lists fail with
// ERROR_INVALID_PARAMETER.
bool setupDiBuildDriverInfoList(HDEVINFO set, const SpDevinfoData* devinfo, std::uint32_t driverType);
// The index-th driver of the list; ERROR_NO_MORE_ITEMS past the end.
bool setupDiEnumDriverInfo(HDEVINFO set, const SpDevinfoData* devinfo, std::uint32_t driverType,
                           std::uint32_t index, SpDrvinfoData* driver);
bool setupDiDestroyDriverInfoList(HDEVINFO set, const SpDevinfoData* devinfo, std::uint32_t driverType);

} // namespace platform
