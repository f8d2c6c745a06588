// asiohost: a small ASIO host. It finds drivers the way hosts do, creates one, asks it what hosts
// ask at start, and streams with it for a while.

#include "platform/com/apartment.h"
#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostdriver.h"

#include <cstdio>
#include <cstring>

namespace asiohost {

// Turns the command line into one call of a command function, and that function's result into the
// exit status. main boots the machine, takes out each --debug, answers a plea for help or an empty
// command line with the usage text, and otherwise picks the function by the first word and hands
// it the rest. The command runs between coInitialize and coUninitialize on the same thread. Error
// messages go to stderr through fail, which returns the status it was given so that a caller can
// report and return in one statement.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "asiohost: %s\n", message.c_str());
    return status;
}

int runList(const Args& args) {
    if (!args.empty())
        return fail(kUsage, "usage: asiohost list");
    auto drivers = registeredDrivers();
    // An empty list counts as a failure with its own status, so a script can tell it from a
    // listing without reading the output.
    if (drivers.empty())
        return fail(kNoDriver, "no ASIO driver is registered (HKLM\\SOFTWARE\\ASIO has no entries)");
    // Tabs part the three fields, since key names and descriptions may hold spaces.
    for (const auto& driver : drivers)
        std::printf("%s\t%s\t%s\n", driver.keyName.c_str(), driver.clsidText.c_str(),
                    driver.description.c_str());
    return kDone;
}

} // namespace asiohost

namespace {

constexpr const char* kUsageText = R"USAGE(usage: asiohost [--machine DIR] [--debug] COMMAND ...

  list                       the registered ASIO drivers: key name, CLSID, description
  info [--driver NAME] [--json]
                             create and initialise a driver and show what it reports
  run [--driver NAME] [--seconds S] [--tone HZ | --play FILE.wav] [--record FILE.wav]
      [--output-ready] [--callback-delay-ms N] [--json]
                             stream with every channel for S seconds (default 1) and report the
                             buffer switches, the late ones and the device's glitches (gaps it
                             played or recorded); a tone or a WAV file on the outputs, every input
                             recorded into the file as it streams; --output-ready signals
                             outputReady in each switch. A reset the driver asks for reloads it and
                             streams on with the device it then has; the report shows that device
                             and a line per reset; the run ends once the driver it reports has
                             switched. A run without a single switch says that no device streamed
  latency [--driver NAME] [--json]
                             an impulse out on output 1, timed back on input 1 through the loopback
  panel [--driver NAME] [--script FILE] [--json]
                             open the driver's settings panel (controlPanel) and print its
                             ASIOError; --script plays kzgallery's script language into it;
                             --json adds the stored settings, the devices' formats and the
                             reset requests the driver made

Without --driver the first registered driver is used. Errors are ASIOError numbers.
)USAGE";

} // namespace

int main(int argc, char** argv) {
    using namespace asiohost;
    // Runs before the loop below reads argv. That loop has no case for --machine, so a word still
    // in argv after this call would be taken as the command or one of its arguments.
    platform::Machine::boot(argc, argv);
    Args args;
    // --debug may stand anywhere, and the commands do not see it: `run --debug --json` leaves
    // "run" and "--json".
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0)
            platform::setDebugEcho(true);
        else
            args.push_back(argv[i]);
    }
    // The test for empty comes first because args[0] needs an element. Help that was asked for is
    // a result, on stdout with kDone; a missing command is a usage error, on stderr.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsageText, args.empty() ? stderr : stdout);
        return args.empty() ? kUsage : kDone;
    }
    // Hosts create drivers, and drivers their windows, on a thread of a single-threaded apartment.
    platform::coInitialize();
    Args rest(args.begin() + 1, args.end());
    int (*run)(const Args&) = args[0] == "list"      ? runList
                              : args[0] == "info"    ? runInfo
                              : args[0] == "run"     ? runRun
                              : args[0] == "latency" ? runLatency
                              : args[0] == "panel"   ? runPanel
                                                     : nullptr;
    // The status is kept rather than returned at once, so that an unknown command passes through
    // the same teardown.
    int status = run ? run(rest) : fail(kUsage, "unknown command \"" + args[0] + "\"; see asiohost --help");
    platform::coUninitialize();
    // Cleared only after the command has returned: runRun still asks Machine::current() for its
    // glitch count.
    platform::Machine::setCurrent(nullptr);
    return status;
}
