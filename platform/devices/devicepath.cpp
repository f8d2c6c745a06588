/*
 * Derives a device's interface path and instance id purely from its hardware id, device number and
 * interface, so equal inputs give equal names every time.
 */
#include "platform/base/guid.h"
#include "platform/devices/tree_internal.h"

#include <cctype>
#include <cstdio>

namespace platform::devices {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string buildInterfacePath(const std::string& hardwareId, std::uint32_t devInst,
                               const InterfaceDescription& interface) {
    // "USB\VID_0A12&PID_0010" becomes "usb#vid_0a12&pid_0010"; the device number makes the
    // instance part unique, as the bus's instance id does.
    std::string bus = lowerCase(hardwareId);
    for (char& c : bus) {
        if (c == '\\')
            c = '#';
    }
    char instance[32];
    // Device 12 gives "#6&0000000c&0&1#", 16 characters and the terminator, which fits the buffer
    // for any 32-bit number.
    std::snprintf(instance, sizeof instance, "#6&%08x&0&1#", devInst);
    std::string path = "\\\\?\\" + bus + instance + lowerCase(guidToString(interface.classGuid));
    // The reference is added after the lowering and keeps its letter case.
    if (!interface.reference.empty())
        path += "\\" + interface.reference;
    return path;
}

std::string buildInstanceId(const std::string& hardwareId, std::uint32_t devInst) {
    char instance[32];
    // The hex digits are upper-case here, unlike in the interface path.
    std::snprintf(instance, sizeof instance, "\\6&%08X&0&1", devInst);
    return hardwareId + instance;
}

} // namespace platform::devices
