#pragma once

// A machine is a folder that stands for one Windows computer: its registry (an SQLite file), its
// C: drive (drive_c/) and, later, its attached virtual devices. Every program works inside exactly
// one machine, chosen once at start-up (`--machine DIR`, else $ARCUS12_MACHINE, else ./machine).
//
// Threads: the current machine is chosen before other threads start and never changes afterwards;
// everything here may then be used from any thread.

#include "platform/base/error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// What GetVersionExA would report.
struct OsVersion {
    std::uint32_t platformId = 2; // 1 = 95 family, 2 = NT family
    std::uint32_t major = 5;
    std::uint32_t minor = 1;
    std::uint32_t build = 2600;
    std::string servicePack = "Service Pack 2";

    // "xp", "2000", "nt4", "me", "98", "95"
    static ErrorOr<OsVersion> named(const std::string& name);
    // "Windows XP", ... or a plain description of a version that has no name.
    std::string displayName() const;
};

class Database;

class Machine {
public:
    // Opens an existing machine; a folder that is not one gives an error that says how to create one.
    static ErrorOr<std::unique_ptr<Machine>> open(const std::filesystem::path& folder);
    // Lays out a fresh machine. An existing machine is refused unless `force` is set. Its C: drive
    // holds a plain Windows tree (with the system's programs, e.g. Regsvr32.exe) and, unless
    // `bare`, the drivers every installation has: the kernel audio driver and the flash-update
    // driver with their INF files (platform/devices/driverdatabase.h).
    static ErrorOr<std::unique_ptr<Machine>> create(const std::filesystem::path& folder, const OsVersion& os,
                                                    bool force, bool bare = false);

    // The folder named by `--machine DIR` in argv (which is removed from argc/argv), else by
    // $ARCUS12_MACHINE, else ./machine.
    static std::filesystem::path folderFromCommandLine(int& argc, char** argv);

    // The process-wide machine that the rest of the platform layer works in.
    static Machine* current();
    static void setCurrent(std::unique_ptr<Machine>);
    // For services that work in the current machine from threads of their own (the simulated
    // kernel's device watcher): called on the thread of setCurrent with the old machine and
    // `arrived` false before it goes, then with the new one and `arrived` true. Either may be null.
    // Programs choose their machine once; tests change it. Add listeners before machines change.
    using CurrentMachineListener = void (*)(Machine* machine, bool arrived);
    static void addCurrentMachineListener(CurrentMachineListener);
    // Convenience for programs: folderFromCommandLine, open, setCurrent; prints the error and
    // exits with status 2 when the folder is not a machine. Takes out --debug too, and leaves the
    // rest for getCommandLine (platform/process/commandline.h).
    static Machine& boot(int& argc, char** argv);

    virtual ~Machine();

    const std::filesystem::path& folder() const;
    std::filesystem::path registryFile() const;
    std::filesystem::path driveC() const;
    OsVersion osVersion() const;
    ErrorOr<void> setOsVersion(const OsVersion&);

    // Maps a Windows path ("C:\WINDOWS\system32\x.dll", "Z:\usr\lib\y") to the Linux path of the
    // file, matching each component without regard to letter case. Components that do not exist
    // yet keep the case given. Relative paths are taken from C:\ ; other drive letters are errors.
    ErrorOr<std::filesystem::path> hostPath(const std::string& windowsPath) const;
    // The inverse for files inside drive_c (C:\...) or anywhere else (Z:\...).
    std::string windowsPath(const std::filesystem::path& hostPath) const;

    // For the platform's own services (registry, message boxes, debug log); owned by the machine.
    Database& database() const;
    std::filesystem::path debugLogFile() const;
    // The append-only descriptor of the debug log, or -1 when it could not be opened.
    int debugLogDescriptor() const;

private:
    struct Impl;
    explicit Machine(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
