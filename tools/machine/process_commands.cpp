// run, reboot: starting a program of the machine as the system would, and restarting the machine.

#include "platform/base/lasterror.h"
#include "platform/kernel/event.h"
#include "platform/kernel/handle.h"
#include "platform/machine/machine.h"
#include "platform/process/commandline.h"
#include "platform/process/process.h"
#include "platform/process/restart.h"
#include "tools/machine/commands.h"

#include <cstdio>

namespace machine_tool {

int runRun(const Args& args) {
    if (args.empty())
        return fail("usage: machine run WINPATH [ARGS]... (or one command line, as the uninstall string)");
    // One word is a whole command line, as the system runs a stored command; several are quoted
    // into one.
    std::string commandLine = args[0];
    for (std::size_t i = 1; i < args.size(); ++i)
        commandLine += " " + platform::quoteArgument(args[i]);
    platform::Handle process = platform::createProcess(commandLine);
    if (process == platform::INVALID_HANDLE_VALUE)
        return fail("cannot start \"" + commandLine + "\": error " + std::to_string(platform::lastError()));
    platform::waitForProcess(process, platform::INFINITE);
    std::uint32_t code = 0;
    platform::getExitCodeProcess(process, &code);
    platform::closeHandle(process);
    return static_cast<int>(code & 0xFF);
}

int runReboot(const Args& args) {
    if (!args.empty())
        return fail("usage: machine reboot");
    auto report = platform::restartMachine(*platform::Machine::current());
    if (report.isError())
        return fail(report.error().message());
    std::printf("Restarted (%s had been asked)\n", platform::shutdownRequestName(report.value().request));
    for (const auto& line : report.value().done)
        std::printf("  %s: done\n", line.c_str());
    for (const auto& line : report.value().failed)
        std::printf("  %s: could not be done\n", line.c_str());
    std::printf("Device nodes back: %zu\n", report.value().nodesBack);
    return kDone;
}

} // namespace machine_tool
