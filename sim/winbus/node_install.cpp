// The interface's device node in a mode given its driver before it arrives: see node_install.h.

#include "sim/winbus/node_install.h"

#include "sim/winbus/identities.h"

#include <windows.h>

#include <setupapi.h>

#include <cstdio>

namespace simbus {

namespace {

// Keeps only the low byte of each UTF-16 unit, so an id must be ASCII to come through unchanged.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out.push_back(char(*text));
    return out;
}

// The list of NUL-terminated ids, ending with an empty one, in the system's 8-bit form.
std::string narrowList(const char16_t* ids) {
    std::string out;
    // Each step passes one id and its NUL; an empty id ends the walk. The ids AB and C give A, B,
    // NUL, C, NUL, NUL: 6 bytes, all counted by size(), which makeNode hands over as the value's
    // length.
    for (const char16_t* id = ids; *id; id += std::char_traits<char16_t>::length(id) + 1)
        out += narrow(id) + '\0';
    return out + '\0';
}

// The folder this program is in, with its trailing backslash.
std::string programFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short; it counts as no path, like 0. The search
    // then finds nothing, npos + 1 wraps to 0 and the folder is empty.
    std::string folder(path, n < MAX_PATH ? n : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The result is false whatever happened, so a caller can return it as its own. It must follow the
// failing call directly, before another call replaces the last error.
bool failed(std::string* error, const char* what) {
    *error = std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
    return false;
}

bool hasService(HDEVINFO set, SP_DEVINFO_DATA* device) {
    char service[256];
    // The name itself is not used: the read fails for a node that has no service value, and that
    // is the answer.
    return SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_SERVICE, nullptr,
                                             reinterpret_cast<BYTE*>(service), sizeof service, nullptr);
}

// The node made afresh, with the ids the bus reports for it.
bool makeNode(HDEVINFO set, const UsbIdentity& identity, const std::string& instance, SP_DEVINFO_DATA* device,
              std::string* error) {
    const GUID noClassYet{}; // the driver's INF gives it
    // Flags of 0 make the name the complete instance id; with DICD_GENERATE_ID the system would
    // number the node itself, and the arriving device would not match it.
    if (!SetupDiCreateDeviceInfoA(set, instance.c_str(), &noClassYet, nullptr, nullptr, 0, device))
        return failed(error, "creating the device node");
    std::string ids = narrowList(identity.hardwareIds);
    std::string compatible = narrowList(identity.compatibleIds);
    if (!SetupDiSetDeviceRegistryPropertyA(set, device, SPDRP_HARDWAREID,
                                           reinterpret_cast<const BYTE*>(ids.data()), DWORD(ids.size())) ||
        !SetupDiSetDeviceRegistryPropertyA(set, device, SPDRP_COMPATIBLEIDS,
                                           reinterpret_cast<const BYTE*>(compatible.data()),
                                           DWORD(compatible.size())))
        return failed(error, "setting the node's ids");
    // Until it is registered the node lasts only as long as the device information set.
    if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, device))
        return failed(error, "DIF_REGISTERDEVICE");
    return true;
}

bool installFrom(HDEVINFO set, SP_DEVINFO_DATA* device, const std::string& inf, std::string* error) {
    SP_DEVINSTALL_PARAMS_A params{};
    params.cbSize = sizeof params;
    if (!SetupDiGetDeviceInstallParamsA(set, device, &params))
        return failed(error, "SetupDiGetDeviceInstallParams");
    // With this flag DriverPath names one INF file instead of a folder to search, so no other INF
    // can supply the driver.
    params.Flags |= DI_ENUMSINGLEINF;
    std::snprintf(params.DriverPath, sizeof params.DriverPath, "%s", inf.c_str());
    if (!SetupDiSetDeviceInstallParamsA(set, device, &params))
        return failed(error, "SetupDiSetDeviceInstallParams");
    // The order is fixed: the list is built by matching the node's ids against the INF, the best
    // match is selected from it, and DIF_INSTALLDEVICE installs the selected one.
    if (!SetupDiBuildDriverInfoList(set, device, SPDIT_COMPATDRIVER))
        return failed(error, "SetupDiBuildDriverInfoList");
    if (!SetupDiCallClassInstaller(DIF_SELECTBESTCOMPATDRV, set, device))
        return failed(error, "DIF_SELECTBESTCOMPATDRV");
    if (!SetupDiCallClassInstaller(DIF_INSTALLDEVICE, set, device))
        return failed(error, "DIF_INSTALLDEVICE");
    return true;
}

} // namespace

bool installNodeDriver(std::uint32_t mode, std::string* error) {
    const UsbIdentity* identity = isHardwareMode(mode) ? identityOf(mode) : nullptr;
    if (!identity)
        return true; // the bus refuses the mode itself
    std::string instance = narrow(identity->deviceId) + "\\1";
    std::string inf = programFolder() + (mode == 6 ? "kbx3up.inf" : "arcus12u.inf");
    HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return failed(error, "SetupDiCreateDeviceInfoList");
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    bool done = false;
    // Opening succeeds for a node the system already knows. One left without a service skips
    // makeNode and only has its driver installed.
    if (SetupDiOpenDeviceInfoA(set, instance.c_str(), nullptr, 0, &device))
        done = hasService(set, &device) || installFrom(set, &device, inf, error);
    else
        done = makeNode(set, *identity, instance, &device, error) && installFrom(set, &device, inf, error);
    SetupDiDestroyDeviceInfoList(set);
    if (!done)
        *error = "installing the driver of mode " + std::to_string(mode) + ": " + *error;
    return done;
}

} // namespace simbus
