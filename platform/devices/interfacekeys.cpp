// The registry's record of device interfaces, kept as the system keeps it: the uninstaller finds
// and deletes the class keys of its drivers' interfaces there.

#include "platform/base/guid.h"
#include "platform/devices/tree_internal.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

#include <cctype>

namespace platform::devices {

namespace {

constexpr const char* kDeviceClasses = "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\";

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void registerInterfaceKeys(const DeviceRecord& record) {
    using namespace registry;
    if (!Machine::current() || record.description.service.empty())
        return;
    std::string instanceId = buildInstanceId(record.description.hardwareId, record.devInst);
    for (std::size_t i = 0; i < record.interfacePaths.size(); ++i) {
        std::string name = record.interfacePaths[i];
        for (char& c : name)
            if (c == '\\')
                c = '#';
        std::string path = kDeviceClasses +
                           lowerCase(guidToString(record.description.interfaces[i].classGuid)) + "\\" + name;
        Key key = nullptr;
        if (openKey(HKEY_LOCAL_MACHINE, path, &key) == kSuccess) {
            closeKey(key);
            continue;
        }
        if (createKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
            continue; // the registry's trouble is reported by whoever next needs it
        setValue(key, "DeviceInstance", ValueType::Sz, instanceId.c_str(),
                 static_cast<std::uint32_t>(instanceId.size() + 1));
        closeKey(key);
    }
}

} // namespace platform::devices
