// simbus.exe: the simulated USB bus for Windows from a program. It installs the bus and the
// flash-update driver into the system, and sends the bus's control requests (simbus.h): the
// interface plugged in a mode, pulled out, switched to another mode; the bus's state; the
// firmware's memory as it is.
//
// A program of the simulated world, not of the product: it speaks Win32 and SetupAPI directly.

#include "sim/winbus/node_install.h"
#include "sim/winbus/simbus.h"

#include <windows.h>

#include <initguid.h> // GUID_DEVCLASS_SYSTEM defined here

#include <devguid.h>
#include <setupapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A raw string, so the backslashes print as they stand. The default mode, the mode range and the
// flash size are written out here and must follow main and simbus.h when those change.
constexpr const char* kUsage = R"USAGE(usage: simbus COMMAND ...

  install DIR          install the simulated bus (DIR\simbus.inf, a root device), the
                       flash-update driver for the interface's update mode (DIR\kbx3up.inf)
                       and the kernel audio driver's stand-in for its audio and ASIO modes
                       (DIR\arcus12u.inf)
  plug [--mode N]      plug the interface in, in mode N (1 to 6; 6, the update mode, unless given), and wait
                       until the system has started it; a mode whose device node has no driver yet
                       gets it first, from the INF files beside this program
  unplug               pull it out, and wait until the system has removed it
  mode N               switch it to mode N, as its firmware does: it leaves and arrives again
  state                print the bus's state
  flash FILE           write the firmware's flash, all 16384 bytes, to FILE

Exit status: 0 done, 1 refused by the bus or the system, 2 anything else.
)USAGE";

// The exit statuses promised at the end of kUsage; each command returns one of them and main
// passes it on.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kFailed = 2;

// Returns the status it was given, so a command can report and leave in one statement.
int fail(const std::string& message, int status = kRefused) {
    std::fprintf(stderr, "simbus: %s\n", message.c_str());
    return status;
}

std::string lastErrorText(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// The bus's device, waiting a little for it: a bus just installed is still starting.
HANDLE openBus(int waitMs) {
    // The first try comes at once, and the last when the waits add up to waitMs: 2000 gives 41
    // tries with 40 sleeps between them. On giving up, the last error is still that of
    // CreateFileA, which main reports.
    for (int waited = 0;; waited += 50) {
        // Share mode 0 asks for the device exclusively, and the handle is synchronous, which is
        // why control can pass no OVERLAPPED.
        HANDLE bus = CreateFileA(simbus::kProgramPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (bus != INVALID_HANDLE_VALUE || waited >= waitMs)
            return bus;
        Sleep(50);
    }
}

bool control(HANDLE bus, DWORD code, const void* in, DWORD inLength, void* out, DWORD outLength,
             DWORD* returned = nullptr) {
    // DeviceIoControl needs somewhere to put the byte count when it gets no OVERLAPPED, even if
    // the caller does not want it.
    DWORD n = 0;
    BOOL done = DeviceIoControl(bus, code, const_cast<void*>(in), inLength, out, outLength, &n, nullptr);
    if (returned)
        *returned = n;
    return done != FALSE;
}

bool readState(HANDLE bus, simbus::BusState* state) {
    DWORD n = 0;
    // An answer of another size counts as a failure, so a caller never reads a record that is only
    // partly filled.
    return control(bus, simbus::IOCTL_SIMBUS_STATE, nullptr, 0, state, sizeof *state, &n) &&
           n == sizeof *state;
}

// Waits until the system has started (or removed) the interface.
bool waitStarted(HANDLE bus, bool started, int limitMs) {
    for (int waited = 0; waited <= limitMs; waited += 25) {
        simbus::BusState state{};
        // A failed state request is treated as not there yet and tried again. Only the sleeps
        // count towards the limit: 30000 allows 1201 polls, and the time the requests take comes
        // on top.
        if (readState(bus, &state) && (state.started != 0) == started)
            return true;
        Sleep(25);
    }
    return false;
}

bool modeArgument(const char* text, std::uint32_t* mode) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    // Refuses empty text, trailing characters as in 6x, and anything above 0xFFFF, which also
    // catches -1, since strtoul wraps it to a huge value. The range 1 to 6 is not checked here: 9
    // passes and is left to the bus to refuse. On failure the mode is left as it was.
    if (!*text || *end || value > 0xFFFF)
        return false;
    *mode = std::uint32_t(value);
    return true;
}

std::string refusal(std::uint32_t mode) {
    // Read first, before building the strings can disturb it. The two codes told apart are the
    // Win32 forms of STATUS_NOT_SUPPORTED and STATUS_INVALID_PARAMETER, with which the bus refuses
    // a mode.
    DWORD error = GetLastError();
    if (error == ERROR_NOT_SUPPORTED)
        return "mode " + std::to_string(mode) + " is not simulated on this bus";
    if (error == ERROR_INVALID_PARAMETER)
        return "the interface has no mode " + std::to_string(mode) + " (modes 1 to 6)";
    return "the bus refused (error " + std::to_string(error) + ")";
}

// Serves both plug and mode, which differ only in the control code and in the check for an
// interface already plugged in.
int plug(HANDLE bus, DWORD code, std::uint32_t mode) {
    simbus::BusState before{};
    // Checked before any driver is installed, so a plug that is bound to be refused changes
    // nothing in the system. If the state cannot be read, the bus itself decides on the request
    // below.
    if (code == simbus::IOCTL_SIMBUS_PLUG && readState(bus, &before) && before.plugged)
        return fail("the interface is already plugged in, in mode " + std::to_string(before.mode));
    std::string installError;
    // Must come before the request, since the node needs its driver by the time the interface
    // arrives. A mode without an identity passes through here untouched, so that the user gets the
    // bus's own refusal.
    if (!simbus::installNodeDriver(mode, &installError))
        return fail(installError);
    simbus::PlugRequest request{mode};
    if (!control(bus, code, &request, sizeof request, nullptr, 0))
        return fail(refusal(mode));
    // The request only makes the interface arrive; the system starts it afterwards, in its own
    // time.
    if (!waitStarted(bus, true, 30000))
        return fail("the system did not start the interface within 30 s");
    std::printf("simbus: the interface is plugged in, in mode %u, and started\n", unsigned(mode));
    return kDone;
}

int unplug(HANDLE bus) {
    if (!control(bus, simbus::IOCTL_SIMBUS_UNPLUG, nullptr, 0, nullptr, 0))
        return fail("no interface is plugged in");
    // Waits for the started flag to clear, so that a plug sent next does not meet the old device
    // still being removed.
    if (!waitStarted(bus, false, 30000))
        return fail("the system did not remove the interface within 30 s");
    std::printf("simbus: the interface is pulled out\n");
    return kDone;
}

int state(HANDLE bus) {
    simbus::BusState s{};
    if (!readState(bus, &s))
        return fail(lastErrorText("the state request"));
    std::printf("plugged %u\nmode %u\nstarted %u\nplugs %u\nvendor transfers %u\npending transfers %u\n",
                unsigned(s.plugged), unsigned(s.mode), unsigned(s.started), unsigned(s.plugs),
                unsigned(s.vendorTransfers), unsigned(s.pendingTransfers));
    return kDone;
}

int flash(HANDLE bus, const char* path) {
    // The request returns flash and EEPROM together, 16384 + 2 * 64 = 16512 bytes, so the buffer
    // must hold both although only the flash is written out.
    std::vector<unsigned char> memory(simbus::kMemoryBytes);
    DWORD n = 0;
    if (!control(bus, simbus::IOCTL_SIMBUS_READ_MEMORY, nullptr, 0, memory.data(), DWORD(memory.size()),
                 &n) ||
        n != memory.size())
        return fail(lastErrorText("the memory request"));
    // Opened only once the memory has been read, so a refused request leaves an existing file
    // alone. Binary mode keeps the bytes from being translated as line ends.
    std::FILE* out = std::fopen(path, "wb");
    bool written = out && std::fwrite(memory.data(), 1, simbus::kFlashBytes, out) == simbus::kFlashBytes;
    // Buffered bytes may reach the disk only at the close, so a failure there counts as a failed
    // write.
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written)
        return fail(std::string("cannot write ") + path, kFailed);
    std::printf("simbus: wrote the flash to %s\n", path);
    return kDone;
}

int installFailed(const char* what, HDEVINFO set) {
    // The text is made before the set is destroyed, because that call may replace the last error.
    // INVALID_HANDLE_VALUE stands for no set to destroy.
    std::string text = lastErrorText(what);
    if (set != INVALID_HANDLE_VALUE)
        SetupDiDestroyDeviceInfoList(set);
    return fail(text);
}

// The bus is a root device: made with SetupAPI, registered, then given its driver from its INF,
// as a device installer does it. The function drivers' INF files join the system's, so the
// interface finds its driver when it arrives, in the update mode and in the audio modes.
int install(const std::string& dir) {
    char installed[MAX_PATH];
    for (const char* inf : {"kbx3up.inf", "arcus12u.inf"}) {
        std::string functionInf = dir + "\\" + inf;
        // Copies the INF into the system's store and records dir as the place its driver files
        // come from, so dir must still hold them when a device is installed from it later.
        if (!SetupCopyOEMInfA(functionInf.c_str(), dir.c_str(), SPOST_PATH, 0, installed, MAX_PATH, nullptr,
                              nullptr))
            return installFailed((std::string("copying ") + inf).c_str(), INVALID_HANDLE_VALUE);
    }
    HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_SYSTEM, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return installFailed("SetupDiCreateDeviceInfoList", set);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    // Here the name is only the middle part of the instance id; DICD_GENERATE_ID lets the system
    // complete it with a number not yet in use.
    if (!SetupDiCreateDeviceInfoA(set, "ArcusSimBus", &GUID_DEVCLASS_SYSTEM, nullptr, nullptr,
                                  DICD_GENERATE_ID, &device))
        return installFailed("SetupDiCreateDeviceInfo", set);
    // The written NUL ends the id and the literal's own NUL ends the list; sizeof counts both, as
    // a multi-string value needs.
    static const char ids[] = "Root\\ArcusSimBus\0";
    if (!SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(ids),
                                           sizeof ids))
        return installFailed("setting the bus's hardware id", set);
    if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device))
        return installFailed("DIF_REGISTERDEVICE", set);
    SP_DEVINSTALL_PARAMS_A params{};
    params.cbSize = sizeof params;
    if (!SetupDiGetDeviceInstallParamsA(set, &device, &params))
        return installFailed("SetupDiGetDeviceInstallParams", set);
    std::string busInf = dir + "\\simbus.inf";
    params.Flags |= DI_ENUMSINGLEINF;
    std::snprintf(params.DriverPath, sizeof params.DriverPath, "%s", busInf.c_str());
    if (!SetupDiSetDeviceInstallParamsA(set, &device, &params))
        return installFailed("SetupDiSetDeviceInstallParams", set);
    // Finds drivers by the hardware id set above, so that property has to be in place before this
    // step.
    if (!SetupDiBuildDriverInfoList(set, &device, SPDIT_COMPATDRIVER))
        return installFailed("SetupDiBuildDriverInfoList", set);
    if (!SetupDiCallClassInstaller(DIF_SELECTBESTCOMPATDRV, set, &device))
        return installFailed("DIF_SELECTBESTCOMPATDRV", set);
    if (!SetupDiCallClassInstaller(DIF_INSTALLDEVICE, set, &device))
        return installFailed("DIF_INSTALLDEVICE", set);
    SetupDiDestroyDeviceInfoList(set);
    // The device appears only when the bus driver has started, so opening it shows that the
    // installation took effect. The handle serves no other purpose.
    HANDLE bus = openBus(30000);
    if (bus == INVALID_HANDLE_VALUE)
        return fail("the bus was installed but its device did not appear within 30 s");
    CloseHandle(bus);
    std::printf("simbus: installed the bus, the flash-update driver and the kernel audio driver\n");
    return kDone;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kFailed : kDone;
    }
    const std::string& command = args[0];
    // Handled before the bus is opened, as there is none to open until this command has run.
    if (command == "install")
        return args.size() == 2 ? install(args[1]) : fail("usage: simbus install DIR", kFailed);
    std::uint32_t mode = 6;
    // True only where the last argument stands in the place of a mode number: plug --mode 3 reads
    // 3, while plug 3 stays false and fails the shape check below. A plain plug keeps mode 6.
    bool modeGiven = (command == "plug" && args.size() == 3 && args[1] == "--mode") ||
                     (command == "mode" && args.size() == 2);
    if (modeGiven && !modeArgument(args.back().c_str(), &mode))
        return fail("\"" + args.back() + "\" is no mode number", kFailed);
    // The whole command line is settled before the bus is opened, so a mistyped command gives
    // status 2 even where no bus is installed. It also lets the last branch below take flash for
    // granted, with args[1] present.
    bool shaped = (command == "plug" && (args.size() == 1 || modeGiven)) ||
                  (command == "mode" && modeGiven) ||
                  ((command == "unplug" || command == "state") && args.size() == 1) ||
                  (command == "flash" && args.size() == 2);
    if (!shaped)
        return fail("unknown command or arguments; see simbus --help", kFailed);
    HANDLE bus = openBus(2000);
    if (bus == INVALID_HANDLE_VALUE)
        return fail(lastErrorText("opening the bus (is it installed? simbus install DIR)"));
    int status = kFailed;
    if (command == "plug")
        status = plug(bus, simbus::IOCTL_SIMBUS_PLUG, mode);
    else if (command == "mode")
        status = plug(bus, simbus::IOCTL_SIMBUS_MODE, mode);
    else if (command == "unplug")
        status = unplug(bus);
    else if (command == "state")
        status = state(bus);
    else
        status = flash(bus, args[1].c_str());
    CloseHandle(bus);
    return status;
}
