// The kernel audio driver's stand-in (arcus12u.sys) of the i686 build under Wine 8's kernel, in a
// fresh prefix with the simulated USB bus (scripts/windows prefix --devices): the interface plugged
// in its ASIO mode, found through SetupAPI under its interface classes and
// names, its format and channels those the Linux build reports for the same device, set requests
// whose values travel in the output buffer (Wine's path to them), the control panel's property
// requests, and the interface gone with its unplug. kzprobe.exe sends the requests as the driver
// library and the control panel send them. Then the driver library itself, through asiohost: what
// it reports in two modes against the Linux build's JSON, its settings panel's format and
// Controls pages reaching the stand-in, and a host asked to reset when the interface switches
// its mode under it.
//
// The prefix's Wine session lives through all the tests (wineserver -p), so the bus and the
// drivers stay loaded between the programs.

#include "tests/windows/audio_wine_fixture.h"
#include "tests/windows/json_compare.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using arcus_test::WineOutcome;
using json = nlohmann::json;
using wine_audio::describe;
using wine_audio::Info;
using wine_audio::infoOf;
using wine_audio::WineAudio;

TEST_F(WineAudio, TheInterfaceInItsAsioModeIsFoundAndAnswersAsTheLinuxBuildsDevice) {
    WineOutcome plugged = simbus({"plug", "--mode", "5"});
    ASSERT_EQ(plugged.out, "simbus: the interface is plugged in, in mode 5, and started\n")
        << describe(plugged);
    WineOutcome listed = probe({"list"});
    EXPECT_NE(
        listed.out.find("driver \\\\?\\usb#vid_1d2a&pid_0014#1#{3f1d7a52-8c4b-4e29-9a6d-51c2b07e4a18}\n"),
        std::string::npos)
        << describe(listed);
    EXPECT_NE(listed.out.find("audio \\\\?\\usb#vid_1d2a&pid_0014#1#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\t"
                              "ARCUS 12 USB (ASIO)\n"),
              std::string::npos)
        << describe(listed);
    WineOutcome info = probe({"info"});
    Info i = infoOf(info.out);
    EXPECT_EQ(i.transferMs, 10) << describe(info);
    EXPECT_EQ(i.inputBits, 24);
    EXPECT_EQ(i.outputBits, 24);
    EXPECT_EQ(i.config, 0);
    expectLinuxFigures("5", i);
}

// The library sends the values of a set request in the output buffer; Wine passes the driver none
// of those bytes, and the stand-in's Wine path reads them from the requester.
TEST_F(WineAudio, SetRequestsTakeTheValuesOfTheOutputBuffer) {
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    EXPECT_EQ(infoOf(probe({"transfer", "7"}).out).transferMs, 7);
    Info second = infoOf(probe({"format", "96000", "2", "24", "2", "24", "1"}).out);
    EXPECT_EQ(second.rate, 96000);
    EXPECT_EQ(second.outputs, 2);
    EXPECT_EQ(second.config, 1);
    WineOutcome refused = probe({"format", "22050", "2", "24", "6", "24", "0"});
    EXPECT_EQ(refused.out, "failed format 87\n") << describe(refused); // not offered: invalid parameter
    EXPECT_EQ(infoOf(probe({"format", "48000", "2", "24", "6", "24", "0"}).out).rate, 48000);
}

TEST_F(WineAudio, ThePropertyRequestsReachTheStore) {
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    const std::string volume = "0x81CD2014", routing = "0x81CD2008";
    EXPECT_EQ(probe({"set", volume, "3", "17"}).out, "value 17\n");
    EXPECT_EQ(probe({"get", volume, "3"}).out, "value 17\n");
    EXPECT_EQ(probe({"get", volume, "2"}).out, "value 0\n");
    // A routing button writes slot 1, which the device follows in slot 0.
    EXPECT_EQ(probe({"set", routing, "1", "2"}).out, "value 2\n");
    EXPECT_EQ(probe({"get", routing, "0"}).out, "value 2\n");
    EXPECT_EQ(probe({"set", volume, "6", "1"}).out, "failed set 87\n");  // six outputs
    EXPECT_EQ(probe({"set", volume, "0", "64"}).out, "failed set 87\n"); // 0 to 63 dB
}

// What one set request costs under Wine (the requester's values read back from its memory) beside
// a property request, whose values Wine passes in the input buffer. Printed, not judged.
TEST_F(WineAudio, TheCostOfOneRequest) {
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    WineOutcome timed = probe({"time", "200"});
    EXPECT_NE(timed.out.find("set-request "), std::string::npos) << describe(timed);
    std::cout << "Requests under Wine (" << s_session->arch() << "), microseconds each:\n" << timed.out;
}

// The driver library finds the interface through SetupAPI, opens its control and stream files and
// reports what the Linux build reports for the same device, in the ASIO mode and after a switch
// to the duplex mode, whose outputs are fewer.
TEST_F(WineAudio, TheDriverReportsWhatTheLinuxBuildReportsInEachMode) {
    registerDriver();
    for (const char* mode : {"5", "3"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        WineOutcome switched = simbus({"mode", mode});
        ASSERT_EQ(switched.out,
                  std::string("simbus: the interface is plugged in, in mode ") + mode + ", and started\n")
            << describe(switched);
        json windows = hostJson({"info", "--json"});
        json linux = linuxInfo(mode);
        ASSERT_FALSE(linux.is_discarded());
        arcus_test::expectSameJson(windows, linux, "info");
        EXPECT_EQ(windows["outputs"], std::string(mode) == "5" ? 6 : 2);
        EXPECT_EQ(windows["inputs"], 2);
        EXPECT_EQ(windows["clockSources"].size(), 2u);
    }
}

// The settings panel on the interface: the USB page's second configuration (96 kHz, 2 in and 2
// out) and, on the Controls page, the first output fader taken to its minimum. Both reach the
// stand-in, as the probe's get requests read them back.
TEST_F(WineAudio, ThePanelsFormatAndControlsReachTheStandIn) {
    registerDriver();
    ASSERT_EQ(simbus({"mode", "3"}).status, 0);
    ASSERT_EQ(simbus({"mode", "5"}).status, 0); // a fresh device: its block as it ships
    EXPECT_EQ(probe({"block"}).out, "block out.0.0 0\nblock out.0.1 0\n");
    fs::path script = s_session->folder() / "panel-audio.txt";
    std::ofstream(script)
        << "click 410 107\nclick 372 138\nclick 369 55\nclick 199 158\nkey End\nclick 386 298\n";
    json state = hostJson({"panel", "--script", arcus_test::windowsPath(script), "--json"});
    ASSERT_EQ(state["devices"].size(), 1u) << state.dump();
    EXPECT_EQ(state["devices"][0]["configuration"], 1);
    EXPECT_EQ(state["devices"][0]["hardwareBlock"]["output"]["units"][0]["values"], json::array({-63, -63}));
    Info read = infoOf(probe({"info"}).out); // the transfer length is the driver's own to set
    EXPECT_EQ(read.rate, 96000);
    EXPECT_EQ(read.inputs, 2);
    EXPECT_EQ(read.outputs, 2);
    EXPECT_EQ(read.config, 1);
    EXPECT_EQ(probe({"block"}).out, "block out.0.0 -63\nblock out.0.1 -63\n");
}

// A host holds the driver while the interface switches from its ASIO mode to its duplex mode: the
// device it had goes and one with other channel counts arrives, so the driver asks the host for a
// reset, and the host reloads it with the new device's figures. The host makes its recording's
// file once the driver has answered its first questions: the switch waits for that. The file is
// the Windows host's own WAV writer's, its header valid from the start.
TEST_F(WineAudio, AModeSwitchUnderARunningHostAsksItToReset) {
    registerDriver();
    ASSERT_EQ(simbus({"mode", "3"}).status, 0);
    ASSERT_EQ(simbus({"mode", "5"}).status, 0); // at its own format again, 48 kHz
    fs::path take = s_session->folder() / "take.wav";
    fs::remove(take);
    auto host = std::async(std::launch::async, [&] {
        return run("asiohost.exe",
                   {"run", "--seconds", "8", "--record", arcus_test::windowsPath(take), "--json"});
    });
    for (int waited = 0; !fs::exists(take) && waited < 60000; waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(take)) << "the host never got as far as its recording";
    EXPECT_EQ(simbus({"mode", "3"}).status, 0);
    WineOutcome ran = host.get();
    json report = json::parse(ran.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << describe(ran);
    EXPECT_EQ(report["resetRequests"], 1) << describe(ran);
    EXPECT_EQ(report["resets"], 1);
    EXPECT_EQ(report["outputs"], 2);
    EXPECT_EQ(report["inputs"], 2);
    std::ifstream in(take, std::ios::binary);
    std::string wav((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav[22], 2); // channels
    EXPECT_EQ(uint8_t(wav[24]) | uint8_t(wav[25]) << 8, 48000);
}

TEST_F(WineAudio, TheInterfacesGoWithTheUnplug) {
    ASSERT_EQ(simbus({"unplug"}).status, 0);
    EXPECT_EQ(probe({"list"}).out, "");
    EXPECT_EQ(probe({"info"}).out, "failed open 0\n");
    ASSERT_EQ(simbus({"plug", "--mode", "5"}).status, 0);
    EXPECT_EQ(infoOf(probe({"info"}).out).outputs, 6);
}

} // namespace
