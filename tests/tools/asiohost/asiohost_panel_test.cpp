// asiohost panel: the settings panel opened by a host program in its own process, driven by a
// script, with the state it left behind in --json.

#include "tests/tools/asiohost/asiohost_fixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using arcus_test::AsioHost;
using nlohmann::json;

class AsioHostPanel : public AsioHost {
protected:
    void SetUp() override { registerDriver(); }

    json panel(const std::string& script) {
        auto path = m_machine.folder() / "panel.txt";
        std::ofstream(path) << script;
        auto outcome = host({"panel", "--script", path.string(), "--json"});
        EXPECT_EQ(outcome.status, 0);
        return json::parse(outcome.out, nullptr, false);
    }

    std::string shot(const char* name) { return (m_machine.folder() / name).string(); }

    // Waits for the screenshot the running panel writes; false when the panel ended without it.
    bool waitForShot(arcus_test::RunningProgram& panel, const char* name) {
        while (!std::filesystem::exists(shot(name)))
            if (panel.finished())
                return false;
            else
                platform::sleepMs(20);
        return true;
    }

    std::string bytesOf(const char* name) {
        std::ifstream in(shot(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(AsioHostPanel, ThePagesWithoutADeviceAndAModeChosenOnTheAsioPage) {
    // The ASIO tab, then "Relaxed" and "High" from their lists; a screenshot of each page.
    json state =
        panel("screenshot " + shot("usb.png") +
              "\nclick 200 55\nclick 138 204\nclick 98 274\nclick 405 124\nclick 365 195\n"
              "screenshot " +
              shot("asio.png") + "\nclick 350 55\nscreenshot " + shot("about.png") + "\nclick 386 298\n");
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["controlPanel"], 0);
    EXPECT_EQ(state["PerformanceMode"], 5);
    EXPECT_EQ(state["Resolution"], 16);
    EXPECT_EQ(state["priorityClass"], "High");
    EXPECT_EQ(state["resetRequests"], 1);
    for (const char* page : {"usb.png", "asio.png", "about.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(shot(page))) << page;
}

TEST_F(AsioHostPanel, AChosenFormatReachesTheDeviceAfterTheClose) {
    ASSERT_EQ(machine({"plug", "--product", "threeconf"}).status, 0);
    // The configuration list: its second item.
    json state = panel("click 412 107\nclick 372 138\nclick 386 298\n");
    ASSERT_FALSE(state.is_discarded());
    ASSERT_EQ(state["devices"].size(), 1u);
    const json& device = state["devices"][0];
    EXPECT_EQ(device["configuration"], 1);
    EXPECT_EQ(device["sampleRate"], 48000);
    EXPECT_EQ(device["outputs"], 4);
    EXPECT_EQ(device["inputs"], 2);
    EXPECT_EQ(state["resetRequests"], 1);
}

TEST_F(AsioHostPanel, ClosingUnchangedAsksNoReset) {
    json state = panel("key Enter\n");
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["controlPanel"], 0);
    EXPECT_EQ(state["resetRequests"], 0);
    EXPECT_TRUE(state["PerformanceMode"].is_null());
}

TEST_F(AsioHostPanel, TheHardwarePagesMoveTheDeviceAndTheJsonShowsWhatTheyLeft) {
    ASSERT_EQ(machine({"plug", "--product", "arcus12", "--mode", "5", "--block", "columns6"}).status, 0);
    // The Controls tab (fourth of four), the mute of "Out 1/2", then the close.
    json state =
        panel("click 369 55\nscreenshot " + shot("controls.png") + "\nclick 100 119\nclick 386 298\n");
    ASSERT_FALSE(state.is_discarded());
    ASSERT_EQ(state["devices"].size(), 1u);
    const json& block = state["devices"][0]["hardwareBlock"];
    EXPECT_EQ(block["output"]["units"][0]["name"], "Out 1/2");
    EXPECT_EQ(block["output"]["units"][0]["mute"], 1);
    EXPECT_EQ(block["output"]["units"][0]["values"], json::array({-1200, -1200}));
    EXPECT_EQ(block["input"]["selected"], 1);
    EXPECT_TRUE(state["mixerPresets"]["TarvoSettings"].is_null());
    EXPECT_EQ(state["resetRequests"], 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(shot("controls.png")));
}

TEST_F(AsioHostPanel, TheTarvoPresetIsStoredWhenThePanelCloses) {
    ASSERT_EQ(machine({"plug", "--product", "tarvo4"}).status, 0);
    // The Tarvo tab, fader 0 focused and taken to its top.
    json state = panel("click 369 55\nclick 166 170\nkey Home\nclick 386 298\n");
    ASSERT_FALSE(state.is_discarded());
    const json& tarvo = state["mixerPresets"]["TarvoSettings"];
    ASSERT_TRUE(tarvo.is_object());
    EXPECT_EQ(tarvo["Volume0"], 175);
    EXPECT_EQ(tarvo["Volume1"], 175);
    EXPECT_TRUE(state["devices"][0]["hardwareBlock"].is_null());
}

// A device plugged in and pulled out by another program while the panel is open: the USB page
// shows the device as a panel opened with it does, and loses it again when it goes.
TEST_F(AsioHostPanel, FollowsADevicePluggedAndPulledByAnotherProgram) {
    auto script = m_machine.folder() / "follow.txt";
    // The waits leave room for the machine program to plug or pull between the screenshots.
    std::ofstream(script) << "wait 300\nscreenshot " << shot("before.png") << "\nwait 4000\nscreenshot "
                          << shot("plugged.png") << "\nwait 4000\nscreenshot " << shot("pulled.png")
                          << "\nclose\n";
    auto running = std::make_unique<arcus_test::RunningProgram>(
        ARCUS_ASIOHOST_PROGRAM, inMachine({"panel", "--script", script.string(), "--json"}));
    ASSERT_TRUE(waitForShot(*running, "before.png"));
    ASSERT_EQ(machine({"plug", "--product", "arcus12", "--mode", "3"}).status, 0);
    ASSERT_TRUE(waitForShot(*running, "plugged.png"));
    ASSERT_EQ(machine({"unplug"}).status, 0);
    ASSERT_TRUE(waitForShot(*running, "pulled.png"));
    auto outcome = running->wait();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(json::parse(outcome.out)["devices"].size(), 0u);

    ASSERT_EQ(machine({"plug", "--product", "arcus12", "--mode", "3"}).status, 0);
    panel("screenshot " + shot("opened.png") + "\nclose\n");
    EXPECT_NE(bytesOf("plugged.png"), bytesOf("before.png"));
    EXPECT_EQ(bytesOf("plugged.png"), bytesOf("opened.png"));
    EXPECT_NE(bytesOf("pulled.png"), bytesOf("plugged.png"));
}

} // namespace
