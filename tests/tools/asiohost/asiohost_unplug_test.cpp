// asiohost while the device it streams with is pulled out: the driver moves to the next device
// and, when that one's channels or rate differ, asks the host for a reset, which the host carries
// out on its main thread and then streams on.
//
// The devices are plugged and pulled with the machine program while asiohost runs, as a user would.
// How many switches happen depends on the machine's load, so only coarse facts are checked: the
// driver's sample position restarts with each device change, so a position above 0 but below that
// of all the switches shows streaming went on after the change. After a reset the host's own note
// of the reloaded driver's first switch shows it, since the host waits for that switch.

#include "platform/debuglog/debuglog.h"
#include "platform/time/time.h"
#include "tests/tools/asiohost/asiohost_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

using arcus_test::field;
using arcus_test::ProgramOutcome;
using arcus_test::RunningProgram;

constexpr int64_t kBufferSize = 256; // the default performance mode's, whatever the device
// Long enough for the unplug, a program of its own, to come while the host streams in a loaded
// machine; a reset it causes is carried out and streams however late it comes.
constexpr const char* kSeconds = "6";

class AsioHostUnplug : public arcus_test::AsioHost {
protected:
    void SetUp() override { registerDriver(); }

    // Plugs a device; its device number, or 0 after a failure.
    uint32_t plug(const std::string& product, const std::string& mode = "") {
        std::vector<std::string> args = {"plug", "--product", product};
        if (!mode.empty())
            args.insert(args.end(), {"--mode", mode});
        auto plugged = machine(args);
        auto at = plugged.out.find("as device ");
        EXPECT_EQ(plugged.status, 0) << product;
        EXPECT_NE(at, std::string::npos) << plugged.out;
        return at == std::string::npos ? 0 : uint32_t(std::stoul(plugged.out.substr(at + 10)));
    }

    void unplug(uint32_t number) { EXPECT_EQ(machine({"unplug", std::to_string(number)}).status, 0); }

    // asiohost run, once it streams: the device is to be pulled while the host streams.
    std::unique_ptr<RunningProgram> startRun(std::vector<std::string> args) {
        args.insert(args.begin(), {"run", "--seconds", kSeconds, "--tone", "440"});
        return startStreaming(std::move(args));
    }

    std::string wavPath() const { return (m_machine.folder() / "take.wav").string(); }
};

int64_t number(const std::string& json, const char* key) {
    std::string text = field(json, key);
    return text.empty() ? -1 : std::stoll(text);
}

// Streaming went on after the last device change: the position restarted there and moved on.
void expectStreamedOnAfterTheChange(const std::string& json) {
    int64_t switches = number(json, "switches");
    int64_t position = number(json, "samplePosition");
    EXPECT_GT(position, 0) << json;
    EXPECT_LT(position, (switches - 1) * kBufferSize) << json;
}

// The driver reloaded by the reset streamed: the host noted its first switch after the reset. The
// host waits for that switch however late in the run the reset came, so no timing is assumed; the
// position, counted from that driver's first switch, restarted there.
void expectStreamedOnAfterTheReset(const std::string& json) {
    std::string log = platform::readDebugLog();
    auto reset = log.rfind("asiohost: the driver asked for a reset\n");
    ASSERT_NE(reset, std::string::npos) << log;
    EXPECT_NE(log.find("asiohost: streaming\n", reset), std::string::npos) << log;
    EXPECT_LT(number(json, "samplePosition"), (number(json, "switches") - 1) * kBufferSize) << json;
}

struct WavShape {
    int channels = 0;
    int64_t frames = 0;
};

// The channel count and frames of a 16-bit WAV file as asiohost writes it (44-byte header).
WavShape wavShape(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44)
        return {};
    int channels = uint8_t(bytes[22]) | uint8_t(bytes[23]) << 8;
    return {channels, channels > 0 ? int64_t(bytes.size() - 44) / (2 * channels) : 0};
}

TEST_F(AsioHostUnplug, ResetsOntoTheNextDeviceWhenItsChannelsDiffer) {
    uint32_t first = plug("arcus12", "5"); // 2 inputs, 6 outputs at 48000 Hz
    plug("tarvo4");                        // 2 inputs, 2 outputs at 48000 Hz
    auto program = startRun({"--record", wavPath(), "--json"});
    unplug(first);
    ProgramOutcome outcome = program->wait();
    const std::string& json = outcome.out;

    ASSERT_EQ(outcome.status, 0) << json;
    EXPECT_EQ(number(json, "resetRequests"), 1) << json;
    EXPECT_EQ(number(json, "resets"), 1) << json;
    EXPECT_EQ(field(json, "inputs"), "2");
    EXPECT_EQ(field(json, "outputs"), "2");
    EXPECT_EQ(field(json, "sampleRate"), "48000");
    EXPECT_EQ(field(json, "outputLatency"), "1802");
    expectStreamedOnAfterTheReset(json);

    // The inputs and rate stayed, so the recording took every switch on both devices.
    EXPECT_EQ(field(json, "recordingEndedAtReset"), "");
    WavShape wav = wavShape(wavPath());
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frames, number(json, "switches") * kBufferSize) << json;
}

TEST_F(AsioHostUnplug, RecordingKeepsWhatCameBeforeTheInputsChanged) {
    uint32_t first = plug("arcus12", "5"); // 2 inputs
    plug("arcus12", "2");                  // no inputs, 2 outputs
    auto program = startRun({"--record", wavPath()});
    unplug(first);
    ProgramOutcome outcome = program->wait();
    const std::string& text = outcome.out;

    ASSERT_EQ(outcome.status, 0) << text;
    EXPECT_NE(text.find("\nreset requests: 1\nresets: 1\nreset: 0 inputs, 2 outputs at 48000 Hz\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nrecording: " + wavPath() + " (up to reset 1,"), std::string::npos) << text;
    auto switches = text.find("switches: ");
    ASSERT_NE(switches, std::string::npos) << text;
    WavShape wav = wavShape(wavPath());
    EXPECT_EQ(wav.channels, 2);
    EXPECT_GT(wav.frames, 0);
    EXPECT_LT(wav.frames, std::stoll(text.substr(switches + 10)) * kBufferSize) << text;
}

TEST_F(AsioHostUnplug, StreamsOnWithoutAResetWhenTheNextDeviceIsATwin) {
    uint32_t first = plug("arcus12", "5");
    plug("arcus12", "5");
    auto program = startRun({"--json"});
    unplug(first);
    ProgramOutcome outcome = program->wait();
    const std::string& json = outcome.out;

    ASSERT_EQ(outcome.status, 0) << json;
    EXPECT_EQ(number(json, "resetRequests"), 0) << json;
    EXPECT_EQ(number(json, "resets"), 0) << json;
    EXPECT_EQ(field(json, "outputs"), "6");
    expectStreamedOnAfterTheChange(json);
}

// With every device gone the switches stop: the run reports what it had, counts the gap up to its
// end as a late switch, and fails saying that the switches stopped.
TEST_F(AsioHostUnplug, EveryDevicePulledStopsTheSwitchesAndTheRunSaysSo) {
    uint32_t first = plug("arcus12", "5");
    uint32_t second = plug("tarvo4");
    auto program = startRun({"--json"});
    unplug(first);
    unplug(second);
    ProgramOutcome outcome = program->wait();
    const std::string& json = outcome.out;

    // Whether the host reset before or after the second device went depends on timing; either
    // way it ends on time with a report, having carried out no more resets than it was asked for.
    ASSERT_EQ(outcome.status, 1) << json;
    EXPECT_NE(outcome.err.find("the buffer switches stopped: none in the last "), std::string::npos)
        << outcome.err;
    EXPECT_GE(number(json, "lateSwitches"), 1) << json;
    EXPECT_GT(number(json, "stalledMs"), 1000) << json;
    EXPECT_GT(number(json, "switches"), 0) << json;
    EXPECT_LE(number(json, "resets"), number(json, "resetRequests")) << json;
    EXPECT_EQ(number(json, "resets") > 0, number(json, "resetRequests") > 0) << json;
}

} // namespace
