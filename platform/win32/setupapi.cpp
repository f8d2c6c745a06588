// Device-interface enumeration on Win32 (SetupAPI).
//
// The platform's records have the sizes of the 32-bit system on every build, while the system's
// own carry pointer-sized fields, so each call translates. A device information set is a pointer
// on Windows: the sets a program holds are kept under numbers of their own (numbered.h), with the
// system's records of the interfaces enumerated in them (a platform record's reserved field names
// its system record).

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
    if (devinfo) {
        devinfo->classGuid = fromWin32(device.ClassGuid);
        devinfo->devInst = device.DevInst;
        devinfo->reserved = 0;
    }
    return true;
}

} // namespace platform
