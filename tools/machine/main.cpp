// machine: creates a machine and shows or changes what is in it (registry, message boxes, debug
// log, attached devices).

#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "sim/world/world_store.h"
#include "tools/machine/commands.h"

#include <cstdio>
#include <cstring>

namespace machine_tool {

// Turns a command line into one call of a command handler and hands the handler's result back as
// the exit status. The words pass through in stages: the machine folder is worked out first,
// --debug is filtered out, the first remaining word picks the handler and the rest become its
// arguments. Except for init and the help text, a command runs with the opened machine installed
// as the process-wide current one, which is how handlers such as runReboot reach it without a
// parameter. Handlers report errors by returning the result of fail, which prints one prefixed
// line on standard error and yields kFailed.
int fail(const std::string& message) {
    std::fprintf(stderr, "machine: %s\n", message.c_str());
    return kFailed;
}

} // namespace machine_tool

namespace {

// The raw string needs its USAGE delimiter: the text itself contains a closing parenthesis
// followed by a quote, after "(default)", which would end a plain R"( literal there. Backslashes
// stand for themselves, so paths are written with single ones. The text is kept by hand apart from
// the dispatch in main, so a new command has to be added in both places.
constexpr const char* kUsage = R"USAGE(usage: machine [--machine DIR] [--debug] COMMAND ...

The machine is the folder DIR, else $ARCUS12_MACHINE, else ./machine.

  init [--os xp|2000|nt4|me|98|95] [--bare] [--force]
                             create a fresh machine (an existing one only with --force); a
                             bare one has no drivers installed, so devices plugged in have none
  status                     describe the machine
  reg query KEY [NAME]       print values as NAME<TAB>TYPE<TAB>DATA; exit 1 when absent
  reg set KEY NAME dword|sz|binary DATA
                             set a value (NAME "(default)" for the key's default value)
  reg delete KEY [NAME] [--tree]
                             delete a value, or a key (with its subkeys only with --tree)
  reg export [KEY]           print keys and values in the style of a .reg file
  messages [--clear] [--answer ok|cancel|yes|no|abort|retry|ignore]...
                             list the message boxes shown, or clear them, or queue answers
  debuglog                   print the debug log
  regsvr32 [/u] [/s] PATH    load the library PATH (a Windows path in the machine, or a Linux
                             path) and call its DllRegisterServer, or DllUnregisterServer with /u;
                             the outcome is shown in a message box unless /s
  plug [--product NAME] [--mode N] [--block LAYOUT]
                             plug a device in (default: arcus12 in mode 5, its ASIO mode);
                             running programs see it arrive; LAYOUT is its hardware block
                             (arcus, none, columns6, gang, units, ranges, overflow, restart,
                             monitoronly, empty)
  unplug [INSTANCE]          pull a device out (default: the one plugged in last)
  devices [--json]           list the devices: instance, product, mode, hardware id, driver,
                             interface paths
  run WINPATH [ARGS]...       start a program of the machine (C:\WINDOWS\...\Setup.exe, or a
                             whole command line in one word, as the uninstall string) and wait
                             for it; its exit status
  reboot                     restart the machine: recorded moves and deletions are done, removed
                             device nodes come back, a shutdown or restart request is cleared
  device INSTANCE [--set NAME=VALUE]... [--log | --block]
                             show a device, or set its test hooks: version=N (the kernel
                             driver's version answer), latency=FRAMES (the loopback's latency
                             beyond the hardware's own), signal=loopback|test (what the
                             inputs record), mode=N (the device leaves and comes back in
                             mode N, e.g. 6 to update it),
                             block=LAYOUT, block.FIELD=VALUE (a value changed on the device:
                             out.U.C=-1200, mute.in.U=1, gang.out.U=off, select.in=U, sync=I,
                             monitor=on, asio=on), blockrestart=clock|always|never (when a block
                             write asks for a restart), blockfail=N (the next N block reads fail),
                             log=clear (all of them as one change, or none when one is
                             refused); --log prints the requests the device received, in
                             order, --block the block's values
  ioctl PATH CODE [--in HEX] [--out N]
                             open PATH (a device path, or \\.\KBX3Update) and send one
                             device-control request; print its status and the bytes returned
  power [sleep|wake]         put the machine to sleep or wake it; running programs follow

  filter install|remove riaa
                             put the outside RIAA equalisation filter into the machine and
                             register its class (riaaeq.dll in the system folder), or
                             unregister and delete it; init installs it

  locale [NAME|LCID]         show the user's locale, or set it by name (en-US, de-DE, de-CH,
                             fr-FR, it-IT, es-ES, nl-NL, pt-PT, ...) or by hexadecimal id
  tray [click left|right [N]]
                             list the icons programs keep in the notification area, or click
                             one (the newest, or number N of the list) as the taskbar would

arcus12 has modes 1 to 4 (audio), 5 (ASIO) and 6 (firmware update); the other products have one.

KEY is HKLM\..., HKCU\... or HKCR\... (HKEY_LOCAL_MACHINE\... and so on also work).
)USAGE";

} // namespace

int main(int argc, char** argv) {
    using namespace machine_tool;
    // The folder is settled before the words are sorted, because the loop below has no case for
    // --machine: if one were still in argv there, it would be collected like an ordinary word.
    std::filesystem::path folder = platform::Machine::folderFromCommandLine(argc, argv);
    Args args;
    for (int i = 1; i < argc; ++i) {
        // Matches at any position, also after the command, so no handler sees this word, and a
        // program started with run does not receive it either. The echo is on before a machine is
        // created or opened.
        if (std::strcmp(argv[i], "--debug") == 0)
            platform::setDebugEcho(true);
        else
            args.push_back(argv[i]);
    }
    // From here on args[0] exists, because an empty list returns inside this block.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Requested help is a success and goes to standard output, where it can be piped; a call
        // without a command is a failure and keeps standard output empty.
        FILE* out = args.empty() ? stderr : stdout;
        std::fputs(kUsage, out);
        std::fprintf(out, "Products: %s\n", sim::world::productNames().c_str());
        return args.empty() ? kFailed : kDone;
    }
    std::string command = args[0];
    // With "--debug plug --mode 6", args is plug, --mode, 6 and rest is --mode, 6. A command given
    // alone gets an empty list.
    Args rest(args.begin() + 1, args.end());
    // Handled ahead of the dispatch because it takes the folder itself: the machine it creates may
    // not exist yet, so the open below cannot come first.
    if (command == "init")
        return runInit(folder, rest);
    // Names are compared exactly, case included, and the final nullptr marks a word that matched
    // none. Handlers in this chain must share the one signature.
    int (*run)(const Args&) = command == "status"     ? runStatus
                              : command == "reg"      ? runReg
                              : command == "messages" ? runMessages
                              : command == "debuglog" ? runDebugLog
                              : command == "regsvr32" ? runRegsvr32
                              : command == "plug"     ? runPlug
                              : command == "unplug"   ? runUnplug
                              : command == "devices"  ? runDevices
                              : command == "device"   ? runDevice
                              : command == "ioctl"    ? runIoctl
                              : command == "power"    ? runPower
                              : command == "run"      ? runRun
                              : command == "reboot"   ? runReboot
                              : command == "locale"   ? runLocale
                              : command == "filter"   ? runFilter
                              : command == "tray"     ? runTray
                                                      : nullptr;
    // Checked before the folder is opened, so a mistyped command is reported as such even when
    // there is no machine.
    if (!run)
        return fail("unknown command \"" + command + "\"; see machine --help");
    auto machine = platform::Machine::open(folder);
    if (machine.isError())
        return fail(machine.error().message());
    // Must precede the handler, since handlers look the machine up through Machine::current().
    platform::Machine::setCurrent(machine.releaseValue());
    // The status is held in a variable so that the current machine can be cleared before
    // returning. For run it is the low byte of the started program's exit code: 500 comes back as
    // 244, and 256 as 0.
    int status = run(rest);
    platform::Machine::setCurrent(nullptr);
    return status;
}
