#include "platform/machine/machine.h"

#include <array>

namespace platform {

namespace {

struct NamedVersion {
    const char* shortName;
    const char* displayName;
    std::uint32_t platformId;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    const char* servicePack;
};

// The releases a machine can pretend to be, each at the service level it was last shipped with
// (XP at Service Pack 2, the level the software was made for).
constexpr std::array kVersions{
    NamedVersion{"xp", "Windows XP", 2, 5, 1, 2600, "Service Pack 2"},
    NamedVersion{"2000", "Windows 2000", 2, 5, 0, 2195, "Service Pack 4"},
    NamedVersion{"nt4", "Windows NT 4.0", 2, 4, 0, 1381, "Service Pack 6"},
    NamedVersion{"me", "Windows Me", 1, 4, 90, 3000, ""},
    NamedVersion{"98", "Windows 98", 1, 4, 10, 2222, "A"},
    NamedVersion{"95", "Windows 95", 1, 4, 0, 950, ""},
};

} // namespace

ErrorOr<OsVersion> OsVersion::named(const std::string& name) {
    for (const auto& v : kVersions) {
        if (name != v.shortName)
            continue;
        OsVersion os;
        os.platformId = v.platformId;
        os.major = v.major;
        os.minor = v.minor;
        os.build = v.build;
        os.servicePack = v.servicePack;
        return os;
    }
    return Error("unknown operating system \"" + name + "\" (known: xp, 2000, nt4, me, 98, 95)");
}

std::string OsVersion::displayName() const {
    // The build and service pack vary within a release, so only family and version name it.
    for (const auto& v : kVersions) {
        if (v.platformId == platformId && v.major == major && v.minor == minor)
            return v.displayName;
    }
    std::string family = platformId == 2 ? "NT" : platformId == 1 ? "95" : "unknown";
    return "Windows (" + family + " family) " + std::to_string(major) + "." + std::to_string(minor);
}

} // namespace platform
