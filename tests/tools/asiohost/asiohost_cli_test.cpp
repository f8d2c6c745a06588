#include "tests/tools/asiohost/asiohost_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using arcus_test::AsioHost;
using arcus_test::field;

// The answers of a driver without a device, at the resolution given by TYPE.
std::string noDeviceInfo(int type) {
    std::string t = std::to_string(type);
    auto channel = [&](int index, bool input) {
        return std::string("{\"index\":") + std::to_string(index) +
               ",\"isInput\":" + (input ? "true" : "false") + ",\"type\":" + t + ",\"name\":\"USB " +
               (input ? "Input" : "Output") + " #" + std::to_string(index) +
               "\",\"isActive\":false,\"group\":0}";
    };
    return "{\"name\":\"Arcus 12 USB ASIO\",\"version\":3216,\"errorMessage\":\"USB hardware not found.\","
           "\"inputs\":2,\"outputs\":2,\"inputLatency\":512,\"outputLatency\":256,"
           "\"bufferSize\":{\"min\":256,\"max\":256,\"preferred\":256,\"granularity\":-1},"
           "\"sampleRate\":44100,"
           "\"canSampleRate\":{\"22050\":-995,\"32000\":-995,\"44100\":0,\"48000\":-995,\"88200\":-995,"
           "\"96000\":-995},"
           "\"clockSources\":[{\"index\":0,\"name\":\"external\",\"isCurrent\":true},"
           "{\"index\":1,\"name\":\"internal\",\"isCurrent\":false}],"
           "\"channels\":[" +
           channel(0, true) + "," + channel(1, true) + "," + channel(0, false) + "," + channel(1, false) +
           "],"
           "\"future\":{\"canInputMonitor\":-1000,\"canTimeInfo\":1061701536,\"canTimeCode\":1061701536}}\n";
}

TEST_F(AsioHost, WithoutARegisteredDriverSaysSoAndFails) {
    for (auto args : std::vector<std::vector<std::string>>{{"list"}, {"info"}, {"run", "--seconds", "0"}}) {
        auto outcome = host(args);
        EXPECT_EQ(outcome.status, 1) << args[0];
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(host({"info", "--bogus"}).status, 2);
}

TEST_F(AsioHost, ListsAndDescribesTheDriverWithoutADevice) {
    registerDriver();
    auto list = host({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Arcus 12 USB ASIO\t{8E4A2C71-3B9D-4F06-A5E2-61C0D7B39F14}\tArcus 12 USB ASIO\n");

    const std::pair<const char*, int> resolutions[] = {{"16", 16}, {"24", 17}, {"32", 18}, {"20", 16}};
    for (auto [resolution, type] : resolutions) {
        ASSERT_EQ(machine({"reg", "set", "HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings", "Resolution",
                           "dword", resolution})
                      .status,
                  0);
        auto info = host({"info", "--driver", "arcus 12 usb asio", "--json"});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.out, noDeviceInfo(type)) << resolution;
    }
    EXPECT_EQ(host({"info", "--driver", "Other"}).status, 1);
}

TEST_F(AsioHost, ARunWithoutADeviceSaysThatNoDeviceStreamed) {
    registerDriver();
    auto outcome = host({"run", "--seconds", "0.2", "--output-ready", "--json"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "{\"switches\":0,\"lateSwitches\":0,\"glitches\":0,\"samplePosition\":0,"
              "\"bufferSize\":256,\"sampleRate\":44100,\"inputLatency\":512,\"outputLatency\":256,"
              "\"resetRequests\":0,\"resets\":0,\"resyncRequests\":0,\"latencyChanges\":0,"
              "\"inputs\":2,\"outputs\":2}\n");
    EXPECT_EQ(outcome.err, "asiohost: no device streamed: the driver made no buffer switch\n");
}

// A WAV header claiming `channels` of 16-bit samples and `dataBytes` of them, the file as long as
// the header says but sparse, so that it takes no room on disk.
void writeSparseWav(const std::filesystem::path& path, uint16_t channels, uint32_t dataBytes) {
    auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i));
    };
    std::string header = "RIFF";
    le(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    le(header, 16, 4);
    le(header, 1, 2); // PCM
    le(header, channels, 2);
    le(header, 48000, 4);
    le(header, 48000u * channels * 2, 4);
    le(header, channels * 2u, 2);
    le(header, 16, 2);
    header += "data";
    le(header, dataBytes, 4);
    std::ofstream(path, std::ios::binary) << header;
    std::filesystem::resize_file(path, header.size() + dataBytes);
}

// Bad sizes and places are refused at once with a clear message, before anything streams.
TEST_F(AsioHost, RefusesBadFilesBeforeStreaming) {
    registerDriver();
    auto folder = m_machine.folder();
    // 256 channels and 8 million frames are each within bounds; together they are 8 GB of samples.
    writeSparseWav(folder / "huge.wav", 256, 0xFFFFFE00u);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"run", "--record", ""}, "usage: asiohost run"},
        {{"run", "--seconds", "5", "--record", (folder / "missing" / "take.wav").string()}, "cannot write"},
        {{"run", "--seconds", "5", "--play", (folder / "huge.wav").string()}, "this host plays at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto outcome = host(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// Devices are plugged into the machine with the machine program, as a user would; every program
// the test starts then finds them. Plugging replaces what the previous case plugged.
class AsioHostWithDevice : public AsioHost {
protected:
    void plug(const char* devices) {
        for (; m_plugged > 0; --m_plugged)
            ASSERT_EQ(machine({"unplug"}).status, 0);
        std::string item = devices;
        auto colon = item.find(':');
        std::vector<std::string> args = {"plug", "--product", item.substr(0, colon)};
        if (colon != std::string::npos)
            args.insert(args.end(), {"--mode", item.substr(colon + 1)});
        ASSERT_EQ(machine(args).status, 0) << devices;
        ++m_plugged;
    }

private:
    int m_plugged = 0;
};

// What a host is told about each device: channel counts raised to even (a device without outputs
// gets two simulated ones), the device's rate and the latencies of 256 frames at that rate.
struct DeviceInfoCase {
    const char* devices;
    const char* inputs;
    const char* outputs;
    const char* rate;
    const char* inputLatency;
    const char* outputLatency;
};

TEST_F(AsioHostWithDevice, InfoDescribesEachDevice) {
    registerDriver();
    const DeviceInfoCase cases[] = {
        {"arcus12:1", "2", "2", "48000", "514", "1802"}, {"arcus12:2", "0", "2", "48000", "514", "1802"},
        {"arcus12:3", "2", "2", "48000", "514", "1802"}, {"arcus12:4", "2", "6", "48000", "514", "1802"},
        {"arcus12:5", "2", "6", "48000", "514", "1802"}, {"tarvo4", "2", "2", "48000", "514", "1802"},
        {"quillen", "2", "2", "48000", "514", "1802"},   {"short3", "2", "8", "48000", "514", "1802"},
        {"bigendian", "2", "2", "48000", "514", "1802"},
    };
    for (const auto& c : cases) {
        plug(c.devices);
        auto info = host({"info", "--json"});
        ASSERT_EQ(info.status, 0) << c.devices;
        EXPECT_EQ(field(info.out, "inputs"), c.inputs) << c.devices;
        EXPECT_EQ(field(info.out, "outputs"), c.outputs) << c.devices;
        EXPECT_EQ(field(info.out, "sampleRate"), c.rate) << c.devices;
        EXPECT_EQ(field(info.out, "inputLatency"), c.inputLatency) << c.devices;
        EXPECT_EQ(field(info.out, "outputLatency"), c.outputLatency) << c.devices;
        EXPECT_NE(info.out.find("\"isCurrent\":true"), std::string::npos) << c.devices;
    }
}

TEST_F(AsioHostWithDevice, RecordsATonePlayedThroughTheLoopback) {
    registerDriver();
    plug("arcus12:5");
    auto wav = (m_machine.folder() / "loopback.wav").string();
    auto outcome = host({"run", "--seconds", "1", "--tone", "440", "--record", wav, "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_GT(std::stoll(field(outcome.out, "switches")), 0);
    EXPECT_EQ(field(outcome.out, "bufferSize"), "256");
    ASSERT_TRUE(std::filesystem::exists(wav));
    // 44-byte header, then 2 inputs of 16-bit samples: about a second of them.
    EXPECT_GT(std::filesystem::file_size(wav), 44u + 48000u * 2 * 2 / 2);

    // Played back from the file, the host takes it as it takes the tone.
    auto played = host({"run", "--seconds", "0.3", "--play", wav, "--json"});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(host({"run", "--tone", "440", "--play", wav}).status, 2);
    EXPECT_EQ(host({"run", "--play", (m_machine.folder() / "missing.wav").string()}).status, 2);
}

// The figures of a run are those of the driver streaming at its end. A run that ends before that
// driver has switched (here at once, after the probe's switches; in the field, a reset the driver
// asks for just before the end) waits for its first switch instead of reporting a stopped driver.
TEST_F(AsioHostWithDevice, ARunEndsOnlyOnceTheDriverItReportsHasSwitched) {
    registerDriver();
    plug("arcus12:5");
    auto outcome = host({"run", "--seconds", "0", "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_GT(std::stoll(field(outcome.out, "switches")), 0) << outcome.out;
}

TEST_F(AsioHostWithDevice, LatencyFindsTheImpulseOnTheLoopback) {
    registerDriver();
    plug("arcus12:5");
    auto outcome = host({"latency", "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_EQ(field(outcome.out, "reportedFrames"), "2316");
    EXPECT_EQ(field(outcome.out, "bufferSize"), "256");
    EXPECT_GE(std::stoll(field(outcome.out, "measuredFrames")), 0);
}

} // namespace
