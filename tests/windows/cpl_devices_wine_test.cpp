// Arcus12Cpl.exe of the 32-bit Windows build under Wine 8 with the interface on the simulated USB
// bus (scripts/windows prefix --devices): in an audio mode an Output page move reaches the kernel
// audio driver's stand-in, whose property store kzprobe.exe reads back; in the update mode the
// Update page programs an image through the flash-update driver and verifies it, and the
// simulated flash holds it. The prefix's Wine session lives through all the tests, so the bus and
// the drivers stay loaded between the programs.

#include "tests/windows/wine_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using arcus_test::slurp;
using arcus_test::WineOutcome;
using arcus_test::WineSession;

constexpr const char* kOutputVolume = "0x81CD2014";
constexpr std::size_t kWindow = 0x800; // an update programs the flash from here on

bool has(const std::string& printed, const std::string& line) {
    std::istringstream in(printed);
    for (std::string l; std::getline(in, l);)
        if (l == line)
            return true;
    return false;
}

class WineCplDevices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine-cpl-devices",
                                                  std::vector<std::string>{"--devices"});
        if (!s_session->ready())
            return;
        s_session->keepKernel(s_session->folder() / "kernel.log");
        // The sheet lays its pages out in the pages' own font, as on Windows XP (cpl_wine_test).
        s_session->run("reg",
                       {"add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", "/v",
                        "MS Shell Dlg", "/t", "REG_SZ", "/d", "MS Sans Serif", "/f"});
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(fs::is_regular_file(s_session->binFile("Arcus12Cpl.exe")))
            << "build the Windows programs first (scripts/windows build)";
    }

    static WineOutcome run(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::seconds limit = std::chrono::seconds(90)) {
        return s_session->run(program, args, limit);
    }
    static WineOutcome simbus(const std::vector<std::string>& args) {
        return run("C:\\arcus\\drivers\\simbus.exe", args);
    }
    static fs::path file(const std::string& name) { return s_session->folder() / name; }

    static WineOutcome cpl(const std::string& name, const std::string& steps) {
        std::ofstream(file(name + ".txt"), std::ios::trunc) << "wait 300\n" << steps << "close\n";
        return run("Arcus12Cpl.exe", {"--script", arcus_test::windowsPath(file(name + ".txt"))},
                   std::chrono::seconds(180));
    }

    static std::unique_ptr<WineSession> s_session;
};

std::unique_ptr<WineSession> WineCplDevices::s_session;

TEST_F(WineCplDevices, AnOutputPageMoveReachesTheStandInsStoreForBothSidesOfThePair) {
    WineOutcome plugged = simbus({"plug", "--mode", "3"});
    ASSERT_NE(plugged.out.find("in mode 3, and started"), std::string::npos) << describe(plugged);
    // Below slider 1's thumb: a page (a fifth of 0..63) down or, held as Wine's slider repeats
    // it, more pages; the pair is linked, so output 2 follows.
    WineOutcome outcome = cpl("output", "click 50 150\nwait 300\n");
    EXPECT_TRUE(has(outcome.out, "pages output=1 monitor=1 phono=1 update=0")) << describe(outcome);
    EXPECT_TRUE(has(outcome.out, "page 0 \"Output\""));
    WineOutcome left = run("kzprobe.exe", {"get", kOutputVolume, "0"});
    WineOutcome right = run("kzprobe.exe", {"get", kOutputVolume, "1"});
    int value = std::atoi(left.out.c_str() + std::string("value ").size());
    EXPECT_EQ(left.out.rfind("value ", 0), 0u) << describe(left);
    EXPECT_TRUE(value > 0 && value % 12 == 0) << left.out;
    EXPECT_EQ(right.out, left.out) << "the linked partner";
    EXPECT_EQ(run("kzprobe.exe", {"get", kOutputVolume, "2"}).out, "value 0\n") << "the next pair stays";
}

TEST_F(WineCplDevices, InTheUpdateModeTheUpdatePageProgramsAndVerifiesAnImage) {
    WineOutcome switched = simbus({"mode", "6"});
    ASSERT_NE(switched.out.find("in mode 6, and started"), std::string::npos) << describe(switched);
    // A generated image cut after the boot loader and 200 bytes: 13 blocks, as the Linux test's.
    WineOutcome made = run("flashtool.exe", {"image", arcus_test::windowsPath(file("whole.bin")), "--version",
                                             "1.20", "--seed", "5"});
    ASSERT_EQ(made.status, 0) << describe(made);
    std::string image = slurp(file("whole.bin")).substr(0, kWindow + 200);
    std::ofstream(file("fw.bin"), std::ios::binary) << image;

    WineOutcome outcome = cpl("update", "command 1002\nfile " + arcus_test::windowsPath(file("fw.bin")) +
                                            "\nwaitfor 1004 60000\ncommand 1004\nwaitfor 1004 60000\n");
    EXPECT_TRUE(has(outcome.out, "caption \"ARCUS 12 - Flashupdate\"")) << describe(outcome);
    for (const char* line :
         {"page 2 \"Update\"", "list \"File loaded: fw.bin\"", "list \"Firmeware successfully updated\"",
          "list \" -> Verify ok\"", "progress 100"})
        EXPECT_TRUE(has(outcome.out, line)) << line << "\n" << describe(outcome);

    WineOutcome dumped = simbus({"flash", arcus_test::windowsPath(file("flash.bin"))});
    ASSERT_EQ(dumped.status, 0) << describe(dumped);
    std::string flash = slurp(file("flash.bin"));
    ASSERT_GE(flash.size(), image.size());
    EXPECT_TRUE(flash.compare(kWindow, image.size() - kWindow, image, kWindow) == 0)
        << "the simulated flash holds the image";
}

} // namespace
