// Device enumeration on Win32 (SetupAPI): interfaces and devices, instance identifiers, removing
// a device and building the class-driver list.
//
// The platform's records have the sizes of the 32-bit system on every build, while the system's
// own carry pointer-sized fields, so each call translates. A device information set is a pointer
// on Windows: the sets a program holds are kept under numbers of their own (numbered.h), with the
// system's records of the interfaces and devices enumerated in them (a platform record's reserved
// field names its system record).

#include "platform/devices/setupapi.h"
#include "platform/base/lasterror.h"

#include "platform/win32/windows.h"

#include "platform/win32/numbered.h"

#include <setupapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct DeviceSet {
    ::HDEVINFO set = nullptr;
    std::vector<SP_DEVICE_INTERFACE_DATA> interfaces;
    std::vector<SP_DEVINFO_DATA> devices;
};

win32::NumberedTable<std::shared_ptr<DeviceSet>> g_sets;
// Guards the interfaces of every set.
std::mutex g_mutex;

const GUID* systemGuid(const Guid* guid) {
    return reinterpret_cast<const GUID*>(guid);
}

Guid fromWin32(const GUID& guid) {
    Guid out;
    out.data1 = guid.Data1;
    out.data2 = guid.Data2;
    out.data3 = guid.Data3;
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), out.data4);
    return out;
}

bool refuse(DWORD error) {
    SetLastError(error);
    return false;
}

// Keeps the system's record of a device in the set and fills the platform's, which names it.
void keepDevice(DeviceSet& entry, const SP_DEVINFO_DATA& device, SpDevinfoData* devinfo) {
    devinfo->classGuid = fromWin32(device.ClassGuid);
    devinfo->devInst = device.DevInst;
    std::lock_guard lock(g_mutex);
    entry.devices.push_back(device);
    devinfo->reserved = static_cast<std::uint32_t>(entry.devices.size());
}

// The set and the system's record of the device a platform record names; false with the last
// error when there is none.
bool deviceOf(HDEVINFO number, const SpDevinfoData* devinfo, std::shared_ptr<DeviceSet>& entry,
              SP_DEVINFO_DATA& device) {
    entry = g_sets.find(number);
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    if (!devinfo || devinfo->cbSize != sizeof(SpDevinfoData))
        return refuse(ERROR_INVALID_USER_BUFFER);
    std::lock_guard lock(g_mutex);
    if (devinfo->reserved == 0 || devinfo->reserved > entry->devices.size())
        return refuse(ERROR_INVALID_PARAMETER);
    device = entry->devices[devinfo->reserved - 1];
    return true;
}

// The system's call that builds or destroys a driver list, of the set's class (no device named) or
// of one device of the set.
using DriverListCall = BOOL(WINAPI*)(::HDEVINFO, PSP_DEVINFO_DATA, DWORD);

bool onDriverList(DriverListCall call, HDEVINFO number, const SpDevinfoData* devinfo,
                  std::uint32_t driverType) {
    std::shared_ptr<DeviceSet> entry = g_sets.find(number);
    SP_DEVINFO_DATA device{};
    if (devinfo && !deviceOf(number, devinfo, entry, device))
        return false;
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    return call(entry->set, devinfo ? &device : nullptr, driverType);
}

} // namespace

HDEVINFO setupDiGetClassDevs(const Guid* classGuid, std::uint32_t flags) {
    ::HDEVINFO set = SetupDiGetClassDevsA(systemGuid(classGuid), nullptr, nullptr, flags);
    if (set == INVALID_HANDLE_VALUE)
        return 0xFFFFFFFF;
    auto entry = std::make_shared<DeviceSet>();
    entry->set = set;
    return g_sets.add(std::move(entry));
}

bool setupDiDestroyDeviceInfoList(HDEVINFO number) {
    std::shared_ptr<DeviceSet> entry = g_sets.take(number);
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    return SetupDiDestroyDeviceInfoList(entry->set);
}

bool setupDiEnumDeviceInterfaces(HDEVINFO number, const Guid* interfaceClass, std::uint32_t index,
                                 SpDeviceInterfaceData* data) {
    std::shared_ptr<DeviceSet> entry = g_sets.find(number);
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    if (!data || data->cbSize != sizeof(SpDeviceInterfaceData))
        return refuse(ERROR_INVALID_USER_BUFFER);
    SP_DEVICE_INTERFACE_DATA found{};
    found.cbSize = sizeof found;
    if (!SetupDiEnumDeviceInterfaces(entry->set, nullptr, systemGuid(interfaceClass), index, &found))
        return false;
    data->interfaceClassGuid = fromWin32(found.InterfaceClassGuid);
    data->flags = found.Flags;
    std::lock_guard lock(g_mutex);
    entry->interfaces.push_back(found);
    data->reserved = static_cast<std::uint32_t>(entry->interfaces.size());
    return true;
}

bool setupDiGetDeviceInterfaceDetail(HDEVINFO number, const SpDeviceInterfaceData* data,
                                     SpDeviceInterfaceDetailData* detail, std::uint32_t detailSize,
                                     std::uint32_t* required, SpDevinfoData* devinfo) {
    std::shared_ptr<DeviceSet> entry = g_sets.find(number);
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    if (!data || data->cbSize != sizeof(SpDeviceInterfaceData) ||
        (detail && detail->cbSize != sizeof(SpDeviceInterfaceDetailData)) ||
        (devinfo && devinfo->cbSize != sizeof(SpDevinfoData)))
        return refuse(ERROR_INVALID_USER_BUFFER);
    SP_DEVICE_INTERFACE_DATA interface {};
    {
        std::lock_guard lock(g_mutex);
        if (data->reserved == 0 || data->reserved > entry->interfaces.size())
            return refuse(ERROR_INVALID_PARAMETER);
        interface = entry->interfaces[data->reserved - 1];
    }
    DWORD nativeSize = 0;
    SetupDiGetDeviceInterfaceDetailA(entry->set, &interface, nullptr, 0, &nativeSize, nullptr);
    constexpr DWORD kNativeFixed = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
    if (nativeSize <= kNativeFixed)
        return false;
    std::vector<std::uint8_t> buffer(nativeSize);
    auto* native = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
    native->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailA(entry->set, &interface, native, nativeSize, nullptr, &device))
        return false;
    std::size_t pathBytes = std::strlen(native->DevicePath) + 1;
    std::uint32_t needed =
        static_cast<std::uint32_t>(offsetof(SpDeviceInterfaceDetailData, devicePath) + pathBytes);
    if (required)
        *required = needed;
    if (!detail || detailSize < needed)
        return refuse(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(reinterpret_cast<char*>(detail) + offsetof(SpDeviceInterfaceDetailData, devicePath),
                native->DevicePath, pathBytes);
    if (devinfo)
        keepDevice(*entry, device, devinfo);
    return true;
}

bool setupDiEnumDeviceInfo(HDEVINFO number, std::uint32_t index, SpDevinfoData* devinfo) {
    std::shared_ptr<DeviceSet> entry = g_sets.find(number);
    if (!entry)
        return refuse(ERROR_INVALID_HANDLE);
    if (!devinfo || devinfo->cbSize != sizeof(SpDevinfoData))
        return refuse(ERROR_INVALID_USER_BUFFER);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiEnumDeviceInfo(entry->set, index, &device))
        return false;
    keepDevice(*entry, device, devinfo);
    return true;
}

bool setupDiGetDeviceInstanceId(HDEVINFO number, const SpDevinfoData* devinfo, char* buffer,
                                std::uint32_t size, std::uint32_t* required) {
    std::shared_ptr<DeviceSet> entry;
    SP_DEVINFO_DATA device{};
    if (!deviceOf(number, devinfo, entry, device))
        return false;
    DWORD needed = 0;
    BOOL done = SetupDiGetDeviceInstanceIdA(entry->set, &device, buffer, size, &needed);
    if (required && (done || GetLastError() == ERROR_INSUFFICIENT_BUFFER))
        *required = needed;
    return done;
}

bool setupDiGetDeviceRegistryProperty(HDEVINFO number, const SpDevinfoData* devinfo, std::uint32_t property,
                                      std::uint32_t* type, void* buffer, std::uint32_t size,
                                      std::uint32_t* required) {
    std::shared_ptr<DeviceSet> entry;
    SP_DEVINFO_DATA device{};
    if (!deviceOf(number, devinfo, entry, device))
        return false;
    DWORD kind = 0, needed = 0;
    BOOL done = SetupDiGetDeviceRegistryPropertyA(entry->set, &device, property, &kind,
                                                  static_cast<BYTE*>(buffer), size, &needed);
    if (type && done)
        *type = kind;
    if (required && (done || GetLastError() == ERROR_INSUFFICIENT_BUFFER))
        *required = needed;
    return done;
}

bool setupDiRemoveDevice(HDEVINFO number, const SpDevinfoData* devinfo) {
    std::shared_ptr<DeviceSet> entry;
    SP_DEVINFO_DATA device{};
    if (!deviceOf(number, devinfo, entry, device))
        return false;
    return SetupDiRemoveDevice(entry->set, &device);
}

bool setupDiBuildDriverInfoList(HDEVINFO number, const SpDevinfoData* devinfo, std::uint32_t driverType) {
    return onDriverList(&SetupDiBuildDriverInfoList, number, devinfo, driverType);
}

bool setupDiDestroyDriverInfoList(HDEVINFO number, const SpDevinfoData* devinfo, std::uint32_t driverType) {
    return onDriverList(&SetupDiDestroyDriverInfoList, number, devinfo, driverType);
}

} // namespace platform
