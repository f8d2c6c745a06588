/*
 * Creates a machine, sums up its state and prints its debug log. runInit gets the folder as a
 * parameter and makes the new machine current itself, only for as long as the installation steps
 * take. runStatus works on a machine that is already current, so the caller has to set one first.
 * It reads the registry before it prints anything, then gathers the devices, the shutdown request
 * and the waiting file operations as it goes, so an error in those ends a report that is already
 * partly printed.
 */
#include "platform/debuglog/debuglog.h"
#include "platform/files/pendingmoves.h"
#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"
#include "platform/messagebox/messagebox.h"
#include "platform/process/shutdown.h"
#include "platform/registry/tree.h"
#include "tools/machine/commands.h"

#include <cstdio>

using namespace platform::registry;
using platform::Machine;
using platform::OsVersion;

namespace machine_tool {

namespace {

// Totals that countBelow adds to and never resets, so one object can collect several roots.
struct Counts {
    std::size_t keys = 0;
    std::size_t values = 0;
};

// Keys below the root and values in and below it.
Status countBelow(Key root, Counts* counts) {
    std::vector<TreeKey> tree;
    if (Status s = readTree(root, "", &tree); s != kSuccess)
        return s;
    // The list from readTree includes the root's own entry, which is not a key below it: four
    // entries add three keys. The values of that entry do count, so the loop takes in the whole
    // list.
    counts->keys += tree.size() - 1;
    for (const auto& key : tree)
        counts->values += key.values.size();
    return kSuccess;
}

// The service pack is added only when there is one, so that the text does not end in a stray
// comma.
std::string describe(const OsVersion& os) {
    std::string text = os.displayName() + ", version " + std::to_string(os.major) + "." +
                       std::to_string(os.minor) + ", build " + std::to_string(os.build);
    return text + (os.servicePack.empty() ? "" : ", " + os.servicePack);
}

} // namespace

// The options are all read before anything is created. An --os without a name after it falls
// through to the usage error.
int runInit(const std::filesystem::path& folder, const Args& args) {
    std::string osName = "xp";
    bool force = false;
    bool bare = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force")
            force = true;
        else if (args[i] == "--bare")
            bare = true;
        else if (args[i] == "--os" && i + 1 < args.size())
            osName = args[++i];
        else
            return fail("usage: machine init [--os xp|2000|nt4|me|98|95] [--bare] [--force]");
    }
    // Looked up before Machine::create, so an unknown system name ends the command with no folder
    // touched.
    auto os = OsVersion::named(osName);
    if (os.isError())
        return fail(os.error().message());
    auto machine = Machine::create(folder, os.value(), force, bare);
    if (machine.isError())
        return fail(machine.error().message());
    std::printf("Created %smachine %s (%s)\n", bare ? "a bare " : "", machine.value()->folder().c_str(),
                describe(machine.value()->osVersion()).c_str());
    // Taken while the result still holds the machine; releaseValue on the next line gives it away,
    // and machine.value() must not be used after that.
    std::filesystem::path driveC = machine.value()->driveC();
    Machine::setCurrent(machine.releaseValue());
    auto installed = installDrivers(driveC);
    // The outside components a control panel user's system has: the RIAA filter.
    if (!installed.isError())
        installed = installRiaaFilter();
    // Done before the result is checked, so the current machine is cleared on failure as well as
    // on success.
    Machine::setCurrent(nullptr);
    if (installed.isError())
        return fail(installed.error().message());
    return kDone;
}

int runStatus(const Args& args) {
    if (!args.empty())
        return fail("usage: machine status");
    Machine& machine = *Machine::current();
    Counts counts;
    // One Counts runs through both roots, so the Registry line shows their sum.
    for (Key root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        if (Status s = countBelow(root, &counts); s != kSuccess)
            return fail("cannot read the registry: " + lastErrorText());
    std::printf("Machine:          %s\n", machine.folder().c_str());
    std::printf("Operating system: %s\n", describe(machine.osVersion()).c_str());
    std::printf("Drive C:          %s\n", machine.driveC().c_str());
    std::printf("Registry:         %s (%zu keys, %zu values)\n", machine.registryFile().c_str(), counts.keys,
                counts.values);
    std::printf("Message boxes:    %zu shown\n", platform::recordedMessageBoxes().size());
    std::printf("Debug log:        %s\n", machine.debugLogFile().c_str());
    auto devices = platform::listAttachedDevices(machine, false);
    if (devices.isError())
        return fail(devices.error().message());
    std::string list;
    // Gives a list such as "1 arcus12 (mode 5), 2 arcus12 (mode 1)"; the comma goes before each
    // entry but the first.
    for (const auto& d : devices.value())
        list += (list.empty() ? "" : ", ") + std::to_string(d.instance) + " " + d.product + " (mode " +
                std::to_string(d.mode) + ")";
    std::printf("Devices:          %s\n", list.empty() ? "none" : list.c_str());
    auto request = platform::pendingShutdown(machine);
    auto moves = platform::pendingMoves();
    // Both results are checked together because the line below needs both. When both failed, the
    // shutdown request's error is the one shown.
    if (request.isError() || moves.isError())
        return fail((request.isError() ? request.error() : moves.error()).message());
    std::printf("Restart:          %s asked, %zu file operations waiting for it\n",
                platform::shutdownRequestName(request.value()), moves.value().size());
    return kDone;
}

int runDebugLog(const Args& args) {
    if (!args.empty())
        return fail("usage: machine debuglog");
    std::string log = platform::readDebugLog();
    // Written by length and not as a format string, so percent signs and zero bytes in the log
    // come out unchanged.
    std::fwrite(log.data(), 1, log.size(), stdout);
    return kDone;
}

} // namespace machine_tool
