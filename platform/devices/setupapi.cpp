/*
 * Answers device queries from a snapshot kept behind a handle. setupDiGetClassDevs copies the
 * matching devices and interfaces into a DeviceInfoSet, the enumeration calls hand out records
 * whose reserved field is a 1-based position in it, and later calls check such a record and turn
 * it back into an entry. Those two lists stay fixed once the handle exists and are read without a
 * lock, while the class-driver list comes and goes under its own mutex. Instance identifiers and
 * removal also consult the live device tree, so they can fail for a device that the set still
 * lists.
 */
#include "platform/devices/setupapi.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/devicetree.h"
#include "platform/devices/driverlist.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using devices::DeviceRecord;

namespace {

struct SetInterface {
    Guid classGuid;
    std::string path;
    // An index rather than a pointer, since the devices vector may reallocate while the set is
    // being filled.
    std::size_t device; // index into the set's devices
};

// The snapshot a set holds.
class DeviceInfoSet final : public KernelObject {
public:
    // A set is given up through setupDiDestroyDeviceInfoList, which removes the handle itself.
    bool closableByCloseHandle() const override { return false; }

    // Empty for sets of all classes and for sets chosen by interface class;
    // setupDiBuildDriverInfoList then asks for drivers without a class filter.
    std::optional<Guid> setupClass; // for a set of one setup class
    std::vector<DeviceRecord> devices;
    std::vector<SetInterface> interfaces;
    // Guards classDrivers alone; devices and interfaces are filled before the handle is handed out
    // and not changed after that.
    std::mutex driversMutex;
    // Empty until a list is built and again after it is destroyed, which is distinct from a built
    // list with no drivers.
    std::optional<std::vector<devices::ListedDriver>> classDrivers;
};

// The 4 bytes of cbSize plus the one declared path character, 5 in all. Callers must put this
// value in cbSize however long their buffer is.
constexpr std::uint32_t kDetailFixedSize = offsetof(SpDeviceInterfaceDetailData, devicePath) + 1;
static_assert(kDetailFixedSize == sizeof(SpDeviceInterfaceDetailData));

bool fail(std::uint32_t error) {
    setLastError(error);
    return false;
}

// Reports the size a caller needs and copies `needed` bytes out when the buffer holds them.
bool copyOut(const void* data, std::uint32_t needed, void* buffer, std::uint32_t size,
             std::uint32_t* required) {
    // Written before the size test, so a caller whose buffer is too short still learns what to
    // allocate.
    if (required)
        *required = needed;
    // Callers here reject a null buffer with a nonzero size and pass a needed size of at least 1,
    // so a null buffer ends at this test and does not reach memcpy.
    if (size < needed)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, data, needed);
    return true;
}

bool hasInterfaceOf(const DeviceRecord& device, const Guid& classGuid) {
    for (auto& interface : device.description.interfaces) {
        if (interface.classGuid == classGuid)
            return true;
    }
    return false;
}

// The order of the tests matters: classGuid may be null when DIGCF_ALLCLASSES is set, so that flag
// must be handled before the pointer is read. DIGCF_PRESENT narrows any of the other choices. With
// both DIGCF_ALLCLASSES and DIGCF_DEVICEINTERFACE a device is taken even if it has no interfaces.
bool belongs(const DeviceRecord& device, const Guid* classGuid, std::uint32_t flags) {
    if ((flags & DIGCF_PRESENT) && !device.present)
        return false;
    if (flags & DIGCF_ALLCLASSES)
        return true;
    if (flags & DIGCF_DEVICEINTERFACE)
        return hasInterfaceOf(device, *classGuid);
    return device.description.setupClassGuid == *classGuid;
}

// Adds the device and those of its interfaces the flags ask for. Without DIGCF_DEVICEINTERFACE the
// GUID names a setup class, so it is not compared with interface classes and all the device's
// paths are kept. interfacePaths[i] is taken to belong to description.interfaces[i].
void addDevice(DeviceInfoSet& set, DeviceRecord device, const Guid* classGuid, std::uint32_t flags) {
    // The position the device will get from the push_back at the end; nothing may be added to
    // devices in between.
    std::size_t index = set.devices.size();
    for (std::size_t i = 0; i < device.interfacePaths.size(); ++i) {
        const Guid& interfaceClass = device.description.interfaces[i].classGuid;
        bool wanted =
            !(flags & DIGCF_DEVICEINTERFACE) || (flags & DIGCF_ALLCLASSES) || interfaceClass == *classGuid;
        if (wanted)
            set.interfaces.push_back({interfaceClass, device.interfacePaths[i], index});
    }
    // Last, because the loop above still reads from the device that is moved away here.
    set.devices.push_back(std::move(device));
}

// The returned pointer keeps the set alive for the length of a call, even if another thread
// destroys the handle meanwhile.
std::shared_ptr<DeviceInfoSet> findSet(HDEVINFO handle) {
    auto set = lookupHandleAs<DeviceInfoSet>(handle);
    if (!set)
        setLastError(ERROR_INVALID_HANDLE);
    return set;
}

// The interface a record names, or null with the last error set.
const SetInterface* interfaceOf(const DeviceInfoSet& set, const SpDeviceInterfaceData* data) {
    if (!data || data->cbSize != sizeof(SpDeviceInterfaceData)) {
        setLastError(ERROR_INVALID_USER_BUFFER);
        return nullptr;
    }
    // Positions are stored plus one, so a zeroed record is refused instead of naming the first
    // interface. With 3 interfaces, 1 to 3 are accepted and 3 gives interfaces[2].
    if (data->reserved == 0 || data->reserved > set.interfaces.size()) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const SetInterface& interface = set.interfaces[data->reserved - 1];
    // A record filled from a different set can hold a position that is in range here; comparing
    // the class catches it when the classes differ.
    if (!(interface.classGuid == data->interfaceClassGuid)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &interface;
}

// The device a record names, or null with the last error set.
const DeviceRecord* deviceOf(const DeviceInfoSet& set, const SpDevinfoData* devinfo) {
    if (!devinfo || devinfo->cbSize != sizeof(SpDevinfoData)) {
        setLastError(ERROR_INVALID_USER_BUFFER);
        return nullptr;
    }
    // The range is tested first so that the devInst comparison indexes within the vector. That
    // comparison rejects a record whose position belongs to some other device.
    if (devinfo->reserved == 0 || devinfo->reserved > set.devices.size() ||
        set.devices[devinfo->reserved - 1].devInst != devinfo->devInst) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &set.devices[devinfo->reserved - 1];
}

// Leaves cbSize alone; callers have already checked that it is right. The index must be within
// devices.
void fillDevinfo(const DeviceInfoSet& set, std::size_t index, SpDevinfoData* devinfo) {
    devinfo->classGuid = set.devices[index].description.setupClassGuid;
    devinfo->devInst = set.devices[index].devInst;
    devinfo->reserved = static_cast<std::uint32_t>(index + 1);
}

// The property's bytes as the registry stores them, terminators included; false when absent.
bool propertyBytes(const DeviceRecord& device, std::uint32_t property, std::uint32_t& type,
                   std::string& bytes) {
    const auto& d = device.description;
    type = REG_SZ;
    switch (property) {
    case SPDRP_DEVICEDESC:
        bytes = d.description;
        break;
    case SPDRP_FRIENDLYNAME:
        bytes = d.friendlyName;
        break;
    case SPDRP_SERVICE:
        bytes = d.service;
        break;
    case SPDRP_CLASS:
        bytes = d.setupClass;
        break;
    case SPDRP_CLASSGUID:
        bytes = guidToString(d.setupClassGuid);
        break;
    case SPDRP_HARDWAREID:
        type = REG_MULTI_SZ;
        bytes = d.hardwareId + '\0'; // a list of one, ended by an empty entry
        break;
    default:
        return false;
    }
    // Tested before the terminator is added, since afterwards the text could no longer be empty.
    // An empty string thus counts as a property the device lacks.
    if (bytes.empty())
        return false;
    // The terminator counts toward the size: a three-character service name gives 4 bytes, and a
    // three-character hardware id gives 5, with its two terminators.
    bytes.push_back('\0');
    return true;
}

} // namespace

HDEVINFO setupDiGetClassDevs(const Guid* classGuid, std::uint32_t flags) {
    devices::startKernel();
    // Past this test a null classGuid implies DIGCF_ALLCLASSES, which belongs and addDevice rely
    // on.
    if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto set = std::make_shared<DeviceInfoSet>();
    // With DIGCF_DEVICEINTERFACE the GUID is an interface class and must not be recorded as a
    // setup class.
    if (!(flags & (DIGCF_ALLCLASSES | DIGCF_DEVICEINTERFACE)))
        set->setupClass = *classGuid;
    for (auto& device : devices::listDevices()) {
        if (belongs(device, classGuid, flags))
            addDevice(*set, std::move(device), classGuid, flags);
    }
    // insertHandle reports failure as 0, while callers of this function test for
    // INVALID_HANDLE_VALUE.
    HDEVINFO handle = insertHandle(std::move(set));
    if (handle == 0) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool setupDiDestroyDeviceInfoList(HDEVINFO handle) {
    // The typed lookup comes first so that a handle to another kind of object is refused rather
    // than removed.
    if (!lookupHandleAs<DeviceInfoSet>(handle))
        return fail(ERROR_INVALID_HANDLE);
    removeHandle(handle);
    return true;
}

bool setupDiEnumDeviceInterfaces(HDEVINFO handle, const Guid* interfaceClass, std::uint32_t index,
                                 SpDeviceInterfaceData* data) {
    auto set = findSet(handle);
    if (!set)
        return false;
    if (!interfaceClass)
        return fail(ERROR_INVALID_PARAMETER);
    if (!data || data->cbSize != sizeof(SpDeviceInterfaceData))
        return fail(ERROR_INVALID_USER_BUFFER);
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < set->interfaces.size(); ++i) {
        const auto& interface = set->interfaces[i];
        // seen advances only on interfaces of the wanted class, because the left test
        // short-circuits. For classes A, B, A and index 1 of class A, the first A is counted as 0,
        // B is skipped, and the last A matches, giving reserved = 3.
        if (!(interface.classGuid == *interfaceClass) || seen++ != index)
            continue;
        data->interfaceClassGuid = interface.classGuid;
        // Presence as it was when the snapshot was taken, not as it is now.
        data->flags = set->devices[interface.device].present ? SPINT_ACTIVE : 0;
        data->reserved = static_cast<std::uint32_t>(i + 1);
        return true;
    }
    return fail(ERROR_NO_MORE_ITEMS);
}

bool setupDiGetDeviceInterfaceDetail(HDEVINFO handle, const SpDeviceInterfaceData* data,
                                     SpDeviceInterfaceDetailData* detail, std::uint32_t detailSize,
                                     std::uint32_t* required, SpDevinfoData* devinfo) {
    auto set = findSet(handle);
    if (!set)
        return false;
    const SetInterface* interface = interfaceOf(*set, data);
    if (!interface)
        return false;
    // Check the record's size before reading its size field.
    if ((!detail && detailSize) || (detail && detailSize < kDetailFixedSize))
        return fail(ERROR_INVALID_USER_BUFFER);
    if (detail && detail->cbSize != kDetailFixedSize)
        return fail(ERROR_INVALID_USER_BUFFER);
    // Checked before anything is written, so a wrong devinfo size leaves the detail buffer
    // untouched.
    if (devinfo && devinfo->cbSize != sizeof(SpDevinfoData))
        return fail(ERROR_INVALID_USER_BUFFER);

    // Header, path and terminator: a path of 40 characters needs 4 + 40 + 1 = 45 bytes.
    auto needed = static_cast<std::uint32_t>(offsetof(SpDeviceInterfaceDetailData, devicePath) +
                                             interface->path.size() + 1);
    // This also ends the call for a null detail, whose size must be 0 by now, so the copy below
    // has a real buffer. devinfo is not filled on this path.
    if (detailSize < needed) {
        if (required)
            *required = needed;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(detail->devicePath, interface->path.c_str(), interface->path.size() + 1);
    if (required)
        *required = needed;
    if (devinfo)
        fillDevinfo(*set, interface->device, devinfo);
    return true;
}

bool setupDiEnumDeviceInfo(HDEVINFO handle, std::uint32_t index, SpDevinfoData* devinfo) {
    auto set = findSet(handle);
    if (!set)
        return false;
    if (!devinfo || devinfo->cbSize != sizeof(SpDevinfoData))
        return fail(ERROR_INVALID_USER_BUFFER);
    if (index >= set->devices.size())
        return fail(ERROR_NO_MORE_ITEMS);
    fillDevinfo(*set, index, devinfo);
    return true;
}

bool setupDiGetDeviceRegistryProperty(HDEVINFO handle, const SpDevinfoData* devinfo, std::uint32_t property,
                                      std::uint32_t* type, void* buffer, std::uint32_t size,
                                      std::uint32_t* required) {
    auto set = findSet(handle);
    if (!set)
        return false;
    const DeviceRecord* device = deviceOf(*set, devinfo);
    if (!device)
        return false;
    if (!buffer && size)
        return fail(ERROR_INVALID_PARAMETER);
    std::uint32_t valueType = 0;
    std::string bytes;
    if (!propertyBytes(*device, property, valueType, bytes))
        return fail(ERROR_INVALID_DATA);
    // Set before the copy, so a call that only asks for the size learns the type as well.
    if (type)
        *type = valueType;
    return copyOut(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer, size, required);
}

bool setupDiGetDeviceInstanceId(HDEVINFO handle, const SpDevinfoData* devinfo, char* buffer,
                                std::uint32_t size, std::uint32_t* required) {
    auto set = findSet(handle);
    if (!set)
        return false;
    const DeviceRecord* device = deviceOf(*set, devinfo);
    if (!device)
        return false;
    if (!buffer && size)
        return fail(ERROR_INVALID_PARAMETER);
    // The snapshot may outlive the device, so the live tree is asked before an identifier is
    // built.
    if (!devices::nodeExists(device->devInst))
        return fail(ERROR_NO_SUCH_DEVINST); // removed since the list was taken
    std::string id = devices::buildInstanceId(device->description.hardwareId, device->devInst);
    return copyOut(id.c_str(), static_cast<std::uint32_t>(id.size() + 1), buffer, size, required);
}

// Changes the tree but not the set: the device is still enumerated and its properties can still be
// read from the snapshot.
bool setupDiRemoveDevice(HDEVINFO handle, const SpDevinfoData* devinfo) {
    auto set = findSet(handle);
    if (!set)
        return false;
    const DeviceRecord* device = deviceOf(*set, devinfo);
    if (!device)
        return false;
    if (!devices::removeNode(device->devInst))
        return fail(ERROR_NO_SUCH_DEVINST);
    return true;
}

namespace {

// The set of a call on its class-driver list, the only kind of list there is; null with the last
// error set.
std::shared_ptr<DeviceInfoSet> classDriverSet(HDEVINFO handle, const SpDevinfoData* devinfo,
                                              std::uint32_t driverType) {
    auto set = findSet(handle);
    // The handle is judged first, so a bad one keeps ERROR_INVALID_HANDLE even when the other
    // arguments are wrong too.
    if (set && (devinfo || driverType != SPDIT_CLASSDRIVER)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return set;
}

} // namespace

bool setupDiBuildDriverInfoList(HDEVINFO handle, const SpDevinfoData* devinfo, std::uint32_t driverType) {
    auto set = classDriverSet(handle, devinfo, driverType);
    if (!set)
        return false;
    // Built before the lock is taken, so readers can go on using the previous list until the new
    // one replaces it.
    auto drivers = devices::buildClassDriverList(set->setupClass);
    std::lock_guard lock(set->driversMutex);
    set->classDrivers = std::move(drivers);
    return true;
}

bool setupDiEnumDriverInfo(HDEVINFO handle, const SpDevinfoData* devinfo, std::uint32_t driverType,
                           std::uint32_t index, SpDrvinfoData* driver) {
    auto set = classDriverSet(handle, devinfo, driverType);
    if (!set)
        return false;
    if (!driver || driver->cbSize != sizeof(SpDrvinfoData))
        return fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard lock(set->driversMutex);
    // A list that was not built looks like one with no entries. The lock is held through the fill
    // below because a rebuild or destroy would free the entry being read.
    if (!set->classDrivers || index >= set->classDrivers->size())
        return fail(ERROR_NO_MORE_ITEMS);
    devices::fillDriverInfo((*set->classDrivers)[index], *driver);
    return true;
}

bool setupDiDestroyDriverInfoList(HDEVINFO handle, const SpDevinfoData* devinfo, std::uint32_t driverType) {
    auto set = classDriverSet(handle, devinfo, driverType);
    if (!set)
        return false;
    std::lock_guard lock(set->driversMutex);
    set->classDrivers.reset();
    return true;
}

} // namespace platform
