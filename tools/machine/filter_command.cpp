// `machine filter install|remove riaa`: the outside RIAA equalisation filter, as its own installer
// would put it into a machine: the library in the system folder, its class registered by the
// library itself through the system's registration program.

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/riaa/riaa.h"
#include "tools/machine/commands.h"
#include "tools/regsvr32/regsvr32.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace machine_tool {

namespace {

constexpr const char* kFileName = "riaaeq.dll";

fs::path installedFile() {
    return platform::Machine::current()->driveC() / "WINDOWS" / "SYSTEM32" / kFileName;
}

int install() {
    auto installed = installRiaaFilter();
    if (installed.isError())
        return fail(installed.error().message());
    std::printf("Installed the RIAA filter %s\n", riaa::kLibraryPath);
    return kDone;
}

int remove() {
    if (fs::exists(installedFile()))
        regsvr32::run({"/u", "/s", riaa::kLibraryPath});
    // The class goes even when its library is already gone.
    using namespace platform::registry;
    deleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + platform::guidToString(riaa::CLSID_RiaaEqualizer));
    std::error_code ec;
    fs::remove(installedFile(), ec);
    if (ec)
        return fail("cannot delete the RIAA filter: " + ec.message());
    std::printf("Removed the RIAA filter\n");
    return kDone;
}

} // namespace

platform::ErrorOr<void> installRiaaFilter() {
    std::error_code ec;
    fs::copy_file(programFolder() / kFileName, installedFile(), fs::copy_options::overwrite_existing, ec);
    if (ec)
        return platform::Error("cannot install the RIAA filter: " + ec.message());
    if (regsvr32::run({"/s", riaa::kLibraryPath}) != kDone)
        return platform::Error("the RIAA filter did not register");
    return {};
}

int runFilter(const Args& args) {
    if (args.size() != 2 || args[1] != "riaa" || (args[0] != "install" && args[0] != "remove"))
        return fail("usage: machine filter install|remove riaa");
    return args[0] == "install" ? install() : remove();
}

} // namespace machine_tool
