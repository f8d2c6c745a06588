// The flash-update driver of one Windows build (ARCUS_WINE_ARCH) as a native kbx3up.sys under
// Wine 8's kernel, in a fresh prefix with the simulated USB bus installed (scripts/windows prefix
// --devices): loaded on the interface the bus reports in its update mode, answering flashtool.exe
// as the Linux build answers flashtool, programming a whole image into the simulated flash,
// failing an update whose device is pulled out and taking a second one after the replug, and
// answering the table of request cases with the statuses of the Linux model.
//
// The prefix's Wine session lives through all the tests (wineserver -p), so that the bus, its
// firmware and the drivers stay loaded between the programs; the drivers' DbgPrint traces are
// Wine's debug output of winedevice.exe, which writes where the session's first program did.

#include "tests/flashdrv/request_cases.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"
#include "tests/windows/wine_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using arcus_test::slurp;
using arcus_test::WineOutcome;
using arcus_test::WineSession;

const std::string kLinuxBin = ARCUS_LINUX_BIN;
constexpr std::size_t kWindow = 0x800; // the flash from here on is what an update programs
constexpr double kPacingFloorSeconds = 896 * (5 + 5 + 10) / 1000.0;

// The driver's trace lines in Wine's debug output, whole: Wine writes each DbgPrint call on a line
// of its own ("<thread>:warn:debugstr:vDbgPrintExWithPrefix <ids>: <text>"), so the prefix the
// driver prints first and the message it prints next are joined per thread.
std::vector<std::string> driverTraces(const std::string& log) {
    static const std::string kMarker = ":warn:debugstr:vDbgPrintExWithPrefix ";
    std::vector<std::string> traces;
    std::map<std::string, std::string> prefixOf;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t marker = line.find(kMarker);
        if (marker == std::string::npos)
            continue;
        std::string thread = line.substr(0, marker);
        std::size_t text = line.find(": ", marker + kMarker.size());
        if (text == std::string::npos)
            continue;
        std::string message = line.substr(text + 2);
        if (message == "KBX3FLASH: ") {
            prefixOf[thread] = message;
            continue;
        }
        if (auto it = prefixOf.find(thread); it != prefixOf.end()) {
            traces.push_back(it->second + message);
            prefixOf.erase(it);
        }
    }
    return traces;
}

bool hasTrace(const std::vector<std::string>& traces, const std::string& text) {
    return std::find(traces.begin(), traces.end(), text) != traces.end();
}

// The value after "NAME " in simbus.exe state's lines.
std::map<std::string, long> busState(const std::string& printed) {
    std::map<std::string, long> state;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.rfind(' ');
        if (space != std::string::npos)
            state[line.substr(0, space)] = std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    return state;
}

class WineFlash : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine-flash",
                                                  std::vector<std::string>{"--devices"});
        if (s_session->ready())
            startKernel();
        // The Linux build beside it: a machine with the interface in its update mode.
        s_machine = arcus_test::makeTempFolder("arcus12-wine-flash");
        for (std::vector<std::string> args :
             {std::vector<std::string>{"init", "--force"}, {"plug"}, {"device", "1", "--set", "mode=6"}})
            s_machineReady = s_machineReady && linuxTool("machine", args).status == 0;
    }
    static void TearDownTestSuite() {
        s_session.reset();
        fs::remove_all(s_machine);
    }

    static arcus_test::ProgramOutcome linuxTool(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", s_machine.string()});
        return arcus_test::runProgram(kLinuxBin + "/" + program, args);
    }

    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(s_machineReady) << "no Linux machine in " << s_machine;
        ASSERT_TRUE(fs::is_regular_file(s_session->binFile("flashtool.exe")))
            << "build the Windows programs first (scripts/windows build)";
    }

    // The session for good, its drivers' traces in the kernel log (WineSession::keepKernel).
    static void startKernel() { s_session->keepKernel(kernelLog()); }
    static fs::path kernelLog() { return s_session->folder() / "kernel.log"; }
    static std::vector<std::string> traces() { return driverTraces(slurp(kernelLog())); }

    WineOutcome run(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::seconds limit = std::chrono::seconds(90)) {
        return s_session->run(program, args, limit);
    }
    WineOutcome simbus(const std::vector<std::string>& args) {
        return run("C:\\arcus\\drivers\\simbus.exe", args);
    }
    std::map<std::string, long> state() { return busState(simbus({"state"}).out); }
    fs::path file(const std::string& name) const { return s_session->folder() / name; }
    std::string windowsFile(const std::string& name) const { return arcus_test::windowsPath(file(name)); }

    // A generated image from Windows flashtool.exe, which must equal what the Linux flashtool writes.
    std::string makeImage(const std::string& name, const std::string& version, const std::string& seed) {
        WineOutcome made =
            run("flashtool.exe", {"image", windowsFile(name), "--version", version, "--seed", seed});
        EXPECT_EQ(made.status, 0) << describe(made);
        auto linux = linuxTool(
            "flashtool", {"image", file(name + ".linux").string(), "--version", version, "--seed", seed});
        EXPECT_EQ(linux.status, 0) << linux.err;
        std::string image = slurp(file(name));
        EXPECT_EQ(image.size(), 0x4000u);
        EXPECT_TRUE(image == slurp(file(name + ".linux"))) << "the Windows and Linux images differ";
        return image;
    }

    // The simulated flash as the bus's firmware holds it.
    std::string simulatedFlash() {
        WineOutcome dumped = simbus({"flash", windowsFile("flash.bin")});
        EXPECT_EQ(dumped.status, 0) << describe(dumped);
        return slurp(file("flash.bin"));
    }

    void expectProgrammed(const std::string& image) {
        std::string flash = simulatedFlash();
        ASSERT_EQ(flash.size(), image.size());
        EXPECT_TRUE(flash.compare(kWindow, std::string::npos, image, kWindow, std::string::npos) == 0)
            << "the simulated flash differs from the image";
        WineOutcome verified = run("flashtool.exe", {"verify", windowsFile("image.bin")});
        EXPECT_EQ(verified.out, "Verify ok\n") << describe(verified);
    }

    static std::unique_ptr<WineSession> s_session;
    static fs::path s_machine;
    static bool s_machineReady;
};

std::unique_ptr<WineSession> WineFlash::s_session;
fs::path WineFlash::s_machine;
bool WineFlash::s_machineReady = true;

} // namespace

TEST_F(WineFlash, TheBusAndTheDriverLoadAndTheDriverConfiguresTheInterface) {
    WineOutcome plugged = simbus({"plug", "--mode", "6"});
    ASSERT_EQ(plugged.out, "simbus: the interface is plugged in, in mode 6, and started\n")
        << describe(plugged);
    auto bus = state();
    EXPECT_EQ(bus["plugged"], 1);
    EXPECT_EQ(bus["started"], 1);
    // The driver found the device through its INF, attached, read both descriptors and selected
    // the configuration (its start ended with STATUS_SUCCESS), and made its device with its link.
    auto seen = traces();
    EXPECT_TRUE(hasTrace(seen, "KBX3FLASH: Entering DriverEntry(), RegistryPath=")) << slurp(kernelLog());
    EXPECT_TRUE(hasTrace(seen, "KBX3FLASH: exit BulkUsb_PnPAddDevice() (0)"));
    EXPECT_TRUE(hasTrace(seen, "KBX3FLASH: exit BulkUsb_StartDevice (0)"));
    WineOutcome info = run("flashtool.exe", {"info"});
    EXPECT_EQ(info.status, 0) << describe(info); // \\.\KBX3Update opens
}

TEST_F(WineFlash, TheBusKeepsModeSixAndRefusesModesTheInterfaceHasNot) {
    long plugs = state()["plugs"];
    WineOutcome same = simbus({"mode", "6"});
    EXPECT_EQ(same.out, "simbus: the interface is plugged in, in mode 6, and started\n") << describe(same);
    EXPECT_EQ(state()["plugs"], plugs); // already in mode 6: it stays
    WineOutcome none = simbus({"mode", "7"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "simbus: the interface has no mode 7 (modes 1 to 6)\n") << describe(none);
    WineOutcome again = simbus({"plug"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "simbus: the interface is already plugged in, in mode 6\n") << describe(again);
    EXPECT_EQ(state()["plugged"], 1);
}

TEST_F(WineFlash, InfoPrintsWhatTheLinuxBuildPrints) {
    auto linux = linuxTool("flashtool", {"info"});
    ASSERT_EQ(linux.status, 0) << linux.err;
    WineOutcome wine = run("flashtool.exe", {"info"});
    EXPECT_EQ(wine.status, 0) << describe(wine);
    EXPECT_EQ(wine.out, linux.out);
    EXPECT_NE(wine.out.find("Defaults:         mode index 2, input index 0 (EEPROM word 1 = 0x0200)"),
              std::string::npos);
    EXPECT_NE(wine.out.find("Firmware:         ARCUS12 1.09"), std::string::npos);
}

TEST_F(WineFlash, AFullImageIsProgrammedAndVerifiedAndTheFlashHoldsItByteForByte) {
    std::string image = makeImage("image.bin", "2.05", "7");
    auto start = std::chrono::steady_clock::now();
    WineOutcome updated =
        run("flashtool.exe", {"update", windowsFile("image.bin")}, std::chrono::seconds(240));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(updated.out, "Programming 14336 bytes from 0x0800 ...\nFirmware programmed\n")
        << describe(updated);
    std::cout << "Full-image update under Wine (" << s_session->arch() << "): " << seconds
              << " s; the device's pacing floor is " << kPacingFloorSeconds << " s\n";
    RecordProperty("update_seconds", std::to_string(seconds));
    expectProgrammed(image);
    // The last block went out at 0x3FF0, and the device took it.
    auto seen = traces();
    auto last = std::find(seen.rbegin(), seen.rend(), "KBX3FLASH: KBX3Flash_ProgBuffer() wIndex = 0x3ff0");
    ASSERT_NE(last, seen.rend()) << slurp(kernelLog());
    auto status = std::find_if(seen.rbegin(), last, [](const std::string& t) {
        return t.rfind("KBX3FLASH: KBX3Flash_ProgBuffer() status = ", 0) == 0;
    });
    ASSERT_NE(status, last);
    EXPECT_EQ(*status, "KBX3FLASH: KBX3Flash_ProgBuffer() status = 0x0");
    EXPECT_NE(run("flashtool.exe", {"info"}).out.find("Firmware:         ARCUS12 2.05"), std::string::npos);
}

TEST_F(WineFlash, PullingTheInterfaceMidUpdateFailsAndASecondUpdateAfterTheReplugSucceeds) {
    std::string image = makeImage("image.bin", "3.01", "9");
    long before = state()["vendor transfers"];
    WineOutcome updating;
    std::thread update([&] { updating = run("flashtool.exe", {"update", windowsFile("image.bin")}); });
    // Pulled once a good part of the image is in.
    for (int waited = 0; waited < 600 && state()["vendor transfers"] < before + 600; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WineOutcome pulled = simbus({"unplug"});
    update.join();
    EXPECT_EQ(pulled.out, "simbus: the interface is pulled out\n") << describe(pulled);
    EXPECT_NE(updating.status, 0) << describe(updating);
    EXPECT_EQ(updating.out.find("Firmware programmed"), std::string::npos) << describe(updating);
    EXPECT_NE(updating.err.find("flashtool: programming failed at 0x"), std::string::npos)
        << describe(updating);
    EXPECT_NE(simulatedFlash().compare(kWindow, std::string::npos, image, kWindow, std::string::npos), 0);

    WineOutcome replugged = simbus({"plug"});
    ASSERT_EQ(replugged.status, 0) << describe(replugged);
    WineOutcome updated =
        run("flashtool.exe", {"update", windowsFile("image.bin")}, std::chrono::seconds(240));
    EXPECT_EQ(updated.out, "Programming 14336 bytes from 0x0800 ...\nFirmware programmed\n")
        << describe(updated);
    expectProgrammed(image);
}

TEST_F(WineFlash, BadLengthsAndFieldsGetTheStatusesOfTheLinuxModel) {
    WineOutcome probed = run("flashprobe.exe", {});
    ASSERT_EQ(probed.status, 0) << describe(probed);
    std::istringstream lines(probed.out);
    std::string line;
    const auto cases = flash_test::requestCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const flash_test::RequestCase& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(std::getline(lines, line)) << describe(probed);
        char expected[96];
        std::snprintf(expected, sizeof expected, "case %zu: status 0x%08X returned %zu transfers %zu", i,
                      static_cast<unsigned>(c.status), c.returned, c.transfers);
        EXPECT_EQ(line, expected);
    }
}

TEST_F(WineFlash, TheDriversDeviceAndLinkGoWithTheInterface) {
    ASSERT_EQ(simbus({"unplug"}).status, 0);
    WineOutcome info = run("flashtool.exe", {"info"});
    EXPECT_EQ(info.status, 1) << describe(info);
    EXPECT_NE(info.err.find("cannot open \\\\.\\KBX3Update (error 2)"), std::string::npos) << describe(info);
    auto seen = traces();
    EXPECT_TRUE(hasTrace(seen, "KBX3FLASH: exit BulkUsb_RemoveDevice() status = 0x0"));
    // Every pool block came back before the device object went: no assertion failed on the way.
    EXPECT_EQ(slurp(kernelLog()).find(":RtlAssert ("), std::string::npos) << slurp(kernelLog());
}
