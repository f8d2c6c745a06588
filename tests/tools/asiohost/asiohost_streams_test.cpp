// asiohost streaming for real on the interface: several hosts in one machine, a recording written
// as it streams, and the glitches the device heard. The device is plugged with the machine
// program and the hosts are separate processes, as a user would run them.

#include "tests/tools/asiohost/asiohost_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using arcus_test::field;
using arcus_test::ProgramOutcome;
using Json = nlohmann::ordered_json;

class AsioHostStreams : public arcus_test::AsioHost {
protected:
    void SetUp() override {
        registerDriver();
        ASSERT_EQ(machine({"plug"}).status, 0); // the interface in its ASIO mode
    }

    // The interface as `machine devices --json` shows it.
    Json device() {
        auto listed = machine({"devices", "--json"});
        Json devices = Json::parse(listed.out, nullptr, false);
        EXPECT_TRUE(devices.is_array() && devices.size() == 1) << listed.out;
        return devices.is_array() && !devices.empty() ? devices[0] : Json();
    }
};

int64_t number(const std::string& json, const char* key) {
    std::string text = field(json, key);
    return text.empty() ? -1 : std::stoll(text);
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

TEST_F(AsioHostStreams, OneHostStreamsTheDeviceAtATimeAndADeadHostsClaimIsCleared) {
    auto first = startStreaming({"run", "--seconds", "60", "--tone", "440"});
    ASSERT_FALSE(first->finished());
    EXPECT_FALSE(device()["streamingProcess"].is_null());

    ProgramOutcome second = host({"run", "--seconds", "0.5", "--json"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("start failed with ASIOError -1000: USB hardware is in use by another "
                              "application."),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(first->finished()); // the first streams on

    first.reset(); // killed while it streams: its claim stays behind it
    EXPECT_TRUE(device()["streamingProcess"].is_null());
    ProgramOutcome third = host({"run", "--seconds", "0.5", "--json"});
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_GT(number(third.out, "switches"), 0) << third.out;
}

// A day-long recording costs no day's worth of memory: it goes to the file as it streams, and the
// file is a valid WAV of what was recorded even when the host is killed.
TEST_F(AsioHostStreams, ARecordingIsWrittenAsItStreamsAndSurvivesAKill) {
    auto wav = m_machine.folder() / "day.wav";
    auto program = startStreaming({"run", "--seconds", "86400", "--record", wav.string()});
    ASSERT_FALSE(program->finished());
    // Two inputs of 16 bits: a quarter of a second of them, once the main thread has taken them.
    constexpr uintmax_t kWanted = 44 + 12000 * 4;
    for (int i = 0; i < 500 && (!std::filesystem::exists(wav) || std::filesystem::file_size(wav) < kWanted);
         ++i)
        platform::sleepMs(20);
    ASSERT_FALSE(program->finished());
    program.reset();

    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), kWanted);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    uint32_t data = le32(bytes, 40);
    EXPECT_GT(data, 0u);
    EXPECT_LE(data, bytes.size() - 44); // what the header counts is in the file
    EXPECT_EQ(data % 4, 0u);            // whole frames
    EXPECT_EQ(le32(bytes, 4), 36 + data);
}

// A host slower than the device's ring: the device runs dry between switches and the listener
// hears each gap. The host reports them beside its late switches, and the machine shows them.
TEST_F(AsioHostStreams, ASlowHostsGlitchesAreCountedAndShown) {
    ProgramOutcome slow = host({"run", "--seconds", "1", "--callback-delay-ms", "60", "--json"});
    ASSERT_EQ(slow.status, 0) << slow.err;
    EXPECT_GT(number(slow.out, "lateSwitches"), 0) << slow.out;
    int64_t glitches = number(slow.out, "glitches");
    EXPECT_GT(glitches, 0) << slow.out;
    Json shown = device();
    EXPECT_EQ(shown["glitches"], glitches);
    EXPECT_EQ(shown["underruns"].get<int64_t>() + shown["overruns"].get<int64_t>(), glitches);
    EXPECT_TRUE(shown["streamingProcess"].is_null());
}

} // namespace
