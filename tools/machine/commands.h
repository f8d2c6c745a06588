#pragma once

// The command groups of the `machine` program. Each takes the words after its own name and
// returns the exit status: 0 done, 1 the key or value asked for does not exist, 2 anything else.

#include "platform/base/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace machine_tool {

using Args = std::vector<std::string>;

constexpr int kDone = 0;
constexpr int kAbsent = 1;
constexpr int kFailed = 2;

// Prints "machine: <message>" to standard error and returns kFailed.
int fail(const std::string& message);

// These need no open machine.
int runInit(const std::filesystem::path& folder, const Args& args);

// These work in the current machine.
int runStatus(const Args& args);
int runReg(const Args& args);
int runMessages(const Args& args);
int runDebugLog(const Args& args);
// Loads a library and calls its registration export.
int runRegsvr32(const Args& args);
int runPlug(const Args& args);
int runUnplug(const Args& args);
int runDevices(const Args& args);
int runDevice(const Args& args);
// Sends one device-control request and prints its status and the bytes returned.
int runIoctl(const Args& args);
int runPower(const Args& args);

// The folder this program was started from, where the build put the files it installs.
std::filesystem::path programFolder();

// Installs or removes an outside component of the machine: `filter install|remove riaa`.
int runFilter(const Args& args);
// The RIAA filter's part of it, which `init` does too; in the current machine.
platform::ErrorOr<void> installRiaaFilter();

// Puts the kernel-mode drivers a machine comes with on its drive and writes their service entries;
// in the current machine, whose C: drive is `driveC`.
platform::ErrorOr<void> installDrivers(const std::filesystem::path& driveC);

// Starts a program of the machine by its Windows path and waits for it; its exit status.
int runRun(const Args& args);
int runReboot(const Args& args);

// Shows or sets the user's locale.
int runLocale(const Args& args);

// Lists the notification area's icons, or clicks one.
int runTray(const Args& args);

} // namespace machine_tool
