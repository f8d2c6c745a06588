#pragma once

// The fixture of the tests of the kernel audio driver's stand-in under Wine: one fresh prefix with
// the simulated USB bus for the whole suite, its Wine session kept (so the bus and the drivers
// stay loaded and their traces go to kernel.log in the session's folder), the programs it runs,
// and the Linux build's answers for the same device.
//
// Threads: the test's main thread; run() also from one more at a time.

#include "tests/support/program.h"
#include "tests/support/temp_machine.h"
#include "tests/windows/wine_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace wine_audio {

namespace fs = std::filesystem;
using arcus_test::describe;
using arcus_test::WineOutcome;
using arcus_test::WineSession;
using json = nlohmann::json;

inline const std::string kLinuxBin = ARCUS_LINUX_BIN;

// The DeviceInfo fields of kzprobe's "info" line.
struct Info {
    long transferMs = -1, rate = -1, inputs = -1, inputBits = -1, outputs = -1, outputBits = -1, config = -1;
};

inline Info infoOf(const std::string& printed) {
    Info i;
    std::istringstream in(printed);
    std::string word;
    in >> word >> i.transferMs >> i.rate >> i.inputs >> i.inputBits >> i.outputs >> i.outputBits >> i.config;
    return word == "info" ? i : Info{};
}

class WineAudio : public ::testing::Test {
public:
    static void endSession() {
        s_session.reset();
        fs::remove_all(s_machine);
    }

protected:
    // One session for every suite of the program, made by the first and ended with the program's
    // tests (audio_wine_fixture.cpp).
    static void SetUpTestSuite() {
        if (s_session)
            return;
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine-audio",
                                                  std::vector<std::string>{"--devices"});
        if (s_session->ready())
            s_session->keepKernel(s_session->folder() / "kernel.log");
        s_machine = arcus_test::makeTempFolder("arcus12-wine-audio");
    }

    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(fs::is_regular_file(s_session->binFile("kzprobe.exe")))
            << "build the Windows programs first (scripts/windows build)";
    }

    WineOutcome run(const std::string& program, const std::vector<std::string>& args) {
        return s_session->run(program, args);
    }
    WineOutcome simbus(const std::vector<std::string>& args) {
        return run("C:\\arcus\\drivers\\simbus.exe", args);
    }
    WineOutcome probe(const std::vector<std::string>& args) { return run("kzprobe.exe", args); }

    // The driver library registered by Wine's own regsvr32, once.
    void registerDriver() {
        if (s_registered)
            return;
        WineOutcome registered =
            run("regsvr32", {arcus_test::windowsPath(s_session->binFile("ARCUS12U.dll"))});
        ASSERT_NE(registered.out.find("Successfully registered DLL"), std::string::npos)
            << describe(registered);
        s_registered = true;
    }
    json hostJson(const std::vector<std::string>& args) {
        WineOutcome outcome = run("asiohost.exe", args);
        json parsed = json::parse(outcome.out, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << describe(outcome);
        return parsed;
    }

    // The Linux build's host on a fresh machine with the interface in that mode.
    json linuxInfo(const std::string& mode) { return linuxHost({"info", "--json"}, mode); }

    // The Linux build's host with `args`, on a fresh machine with the interface in that mode.
    json linuxHost(std::vector<std::string> hostArgs, const std::string& mode) {
        std::string machine = s_machine.string();
        for (std::vector<std::string> args : {std::vector<std::string>{"init", "--force"},
                                              {"plug", "--product", "arcus12", "--mode", mode},
                                              {"regsvr32", kLinuxBin + "/ARCUS12U.dll"}}) {
            args.insert(args.begin(), {"--machine", machine});
            EXPECT_EQ(arcus_test::runProgram(kLinuxBin + "/machine", args).status, 0);
        }
        ::setenv("ARCUS12_HEADLESS", "1", 1);
        hostArgs.insert(hostArgs.begin(), {"--machine", machine});
        auto outcome = arcus_test::runProgram(kLinuxBin + "/asiohost", hostArgs);
        return json::parse(outcome.out, nullptr, false);
    }

    // The stand-in's format against the Linux host's figures for the same device.
    void expectLinuxFigures(const std::string& mode, const Info& windows) {
        json linux = linuxInfo(mode);
        ASSERT_FALSE(linux.is_discarded());
        EXPECT_EQ(windows.rate, linux["sampleRate"].get<double>()) << "mode " << mode;
        EXPECT_EQ(windows.inputs, linux["inputs"].get<long>()) << "mode " << mode;
        EXPECT_EQ(windows.outputs, linux["outputs"].get<long>()) << "mode " << mode;
    }

    static std::unique_ptr<WineSession> s_session;
    static fs::path s_machine;
    static bool s_registered;
};

} // namespace wine_audio
