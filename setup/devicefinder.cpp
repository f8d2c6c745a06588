#include "setup/devicefinder.h"

#include "platform/registry/names.h"
#include "platform/registry/registry.h"
#include "platform/registry/tree.h"
#include "setup/registrykeys.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

namespace setup {

namespace {

using namespace platform;

constexpr std::uint32_t kMaxInstanceId = 1023;
constexpr const char* kDeviceClasses = "System\\CurrentControlSet\\Control\\DeviceClasses";

// Compares over the shorter length: "usb\vid_1" matches "USB\VID_1234" either way round. An empty
// string matches everything, so a hardware id passed in must not be empty.
bool samePrefixNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The device's instance identifier, cut at kMaxInstanceId characters; false when it cannot be read.
bool instanceIdOf(HDEVINFO list, const SpDevinfoData& device, std::string& id) {
    // One byte more than the limit leaves room for the terminating null.
    std::vector<char> buffer(kMaxInstanceId + 1, '\0');
    std::uint32_t required = 0;
    if (!setupDiGetDeviceInstanceId(list, &device, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                    &required)) {
        // Only a failure for lack of room is worth a second call; it shows in a required size
        // above 1024.
        if (required <= buffer.size())
            return false;
        // Longer than the buffer: read it whole and count only the first characters.
        buffer.assign(required, '\0');
        if (!setupDiGetDeviceInstanceId(list, &device, buffer.data(), required, nullptr))
            return false;
    }
    // Assigning from the pointer stops at the first null, which drops the unused rest of the
    // buffer.
    id.assign(buffer.data());
    if (id.size() > kMaxInstanceId)
        id.resize(kMaxInstanceId);
    return true;
}

// The interfaces the removed devices had in other classes are theirs too: their keys go, and so
// does a class key that this leaves empty.
void forgetInterfacesOf(const std::set<std::string>& instances) {
    if (instances.empty())
        return;
    std::vector<registry::TreeKey> tree;
    if (registry::readTree(registry::HKEY_LOCAL_MACHINE, kDeviceClasses, &tree) != registry::kSuccess)
        return;
    std::string classPath;
    std::set<std::string> emptied;
    for (const auto& key : tree) {
        if (key.depth == 1)
            classPath = std::string(kDeviceClasses) + "\\" + key.name;
        if (key.depth != 2)
            continue;
        for (const auto& value : key.values) {
            std::string instance = value.bytes.substr(0, value.bytes.find('\0'));
            if (registry::sameName(value.name, "DeviceInstance") &&
                instances.count(registry::foldName(instance))) {
                registry::deleteTree(registry::HKEY_LOCAL_MACHINE, classPath + "\\" + key.name);
                emptied.insert(classPath);
            }
        }
    }
    for (const auto& path : emptied)
        deleteKeyIfEmpty(path);
}

} // namespace

FoundDevice FindDevice(HDEVINFO list, const Guid& setupClass, const std::string& hardwareId, bool remove) {
    SpDevinfoData device{};
    // The setup API checks cbSize to know the structure's layout, so it has to be set before the
    // first call.
    device.cbSize = sizeof device;
    for (std::uint32_t index = 0; setupDiEnumDeviceInfo(list, index, &device); ++index) {
        if (!(device.classGuid == setupClass))
            continue;
        std::string id;
        if (!instanceIdOf(list, device, id) || !samePrefixNoCase(id, hardwareId))
            continue;
        // The search ends at the first match even when its removal fails; the result is then found
        // without removed.
        return {true, remove && setupDiRemoveDevice(list, &device)};
    }
    return {};
}

std::string classKeyName(const Guid& g) {
    // The text has 32 digits, 4 hyphens and 2 braces; with the null that is 39 bytes, so 40 are
    // enough.
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return text;
}

void RemoveInterfaceDevices(const Guid& interfaceClass, RemovedDevices& outcome) {
    std::set<std::string> removedInstances; // folded
    HDEVINFO list = setupDiGetClassDevs(&interfaceClass, DIGCF_DEVICEINTERFACE);
    if (list != INVALID_HANDLE_VALUE) {
        SpDeviceInterfaceData data{};
        data.cbSize = sizeof data;
        for (std::uint32_t index = 0; setupDiEnumDeviceInterfaces(list, &interfaceClass, index, &data);
             ++index) {
            std::uint32_t required = 0;
            setupDiGetDeviceInterfaceDetail(list, &data, nullptr, 0, &required, nullptr);
            std::vector<char> memory(std::max<std::uint32_t>(required, sizeof(SpDeviceInterfaceDetailData)));
            auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(memory.data());
            detail->cbSize = sizeof(SpDeviceInterfaceDetailData);
            SpDevinfoData device{};
            device.cbSize = sizeof device;
            std::string instance;
            bool ok = setupDiGetDeviceInterfaceDetail(
                          list, &data, detail, static_cast<std::uint32_t>(memory.size()), nullptr, &device) &&
                      instanceIdOf(list, device, instance) && setupDiRemoveDevice(list, &device);
            if (ok) {
                outcome.removed = true;
                removedInstances.insert(registry::foldName(instance));
            } else {
                outcome.allOk = false;
            }
        }
        setupDiDestroyDeviceInfoList(list);
    }
    // Each level is opened in turn; one that is missing ends this quietly. The class key has a
    // subkey per interface, so it goes with everything below it.
    registry::Key key = registry::HKEY_LOCAL_MACHINE;
    std::vector<registry::Key> opened;
    for (const char* level : {"System", "CurrentControlSet", "Control", "DeviceClasses"}) {
        registry::Key next = nullptr;
        if (registry::openKey(key, level, &next) != registry::kSuccess) {
            key = nullptr;
            break;
        }
        opened.push_back(next);
        key = next;
    }
    if (key)
        registry::deleteTree(key, classKeyName(interfaceClass));
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        registry::closeKey(*it);
    forgetInterfacesOf(removedInstances);
}

} // namespace setup
