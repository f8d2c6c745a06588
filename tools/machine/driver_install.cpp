// The kernel-mode drivers a fresh machine has installed: the flash-update driver, from the build
// beside this program, under its service entry.

#include "platform/services/services.h"
#include "tools/machine/commands.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace machine_tool {

namespace {

constexpr const char* kFlashDriverFile = "kbx3up.sys";
constexpr const char* kFlashDriverImage = "system32\\drivers\\kbx3up.sys";

} // namespace

fs::path programFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

platform::ErrorOr<void> installDrivers(const fs::path& driveC) {
    fs::path built = programFolder() / kFlashDriverFile;
    fs::path target = driveC / "WINDOWS" / "SYSTEM32" / "DRIVERS" / kFlashDriverFile;
    std::error_code ec;
    fs::copy_file(built, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return platform::Error("cannot install the flash-update driver from " + built.string() + ": " +
                               ec.message());
    return platform::createKernelDriverService("kbx3up", kFlashDriverImage);
}

} // namespace machine_tool
