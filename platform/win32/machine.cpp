// The machine on Windows is the system itself: there is no machine folder to open, no machine
// beside the system's registry and devices, and the version is the one the system reports.

#include "platform/machine/machine.h"
#include "platform/debuglog/debuglog.h"
#include "platform/machine/device_streams.h"
#include "platform/machine/version.h"

#include "platform/win32/windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

struct Machine::Impl {};

Machine::Machine(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Machine::~Machine() = default;

// Takes out --debug; a machine folder means nothing here, so --machine is refused.
Machine& Machine::boot(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--machine") == 0 || std::strncmp(argv[i], "--machine=", 10) == 0) {
            std::fprintf(stderr,
                         "%s: --machine names a machine folder of the Linux build; on Windows the "
                         "system itself is the machine\n",
                         argv[0]);
            std::exit(2);
        }
        if (std::strcmp(argv[i], "--debug") == 0)
            setDebugEcho(true);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    // The system: nothing behind it for the machine's own services, which is why current() has none.
    static Machine system(std::make_unique<Impl>());
    return system;
}

Machine* Machine::current() {
    return nullptr;
}

void Machine::setCurrent(std::unique_ptr<Machine>) {}

// No machine, so no machine's records of who streams what.
ErrorOr<std::vector<DeviceStream>> listDeviceStreams(Machine&) {
    return std::vector<DeviceStream>{};
}

bool getVersionEx(OsVersion* version) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return false;
    version->platformId = info.dwPlatformId;
    version->major = info.dwMajorVersion;
    version->minor = info.dwMinorVersion;
    version->build = info.dwBuildNumber;
    version->servicePack = info.szCSDVersion;
    return true;
}

} // namespace platform
