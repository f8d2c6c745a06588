#include "asio/kzdriversettings.h"
#include "platform/kzaudio/kzring.h"
#include "tests/asio/enginehost.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace platform;
using arcus_test::EngineTest;

namespace {

void setMode(int mode) {
    ASSERT_TRUE(KzRegistryKey(kSettingsKeyPath).writeDword("PerformanceMode", uint32_t(mode)));
}

int64_t stampOf(const ASIOTimeStamp& t) {
    return int64_t((uint64_t(t.hi) << 32) | t.lo);
}

int64_t positionOf(const ASIOSamples& p) {
    return int64_t((uint64_t(p.hi) << 32) | p.lo);
}

constexpr int64_t kMs = 1000000;

// What the host reads inside a switch, and when.
struct SwitchReading {
    int64_t position;
    int64_t stamp;
    int64_t nowNs;
};

// Inside each switch, up to `most` of them, the host reads the sample position into `seen`.
void readInEachSwitch(arcus_test::EngineHost& host, IASIO& driver, std::vector<SwitchReading>& seen,
                      size_t most) {
    seen.reserve(most);
    host.onSwitch = [&seen, &driver, most](int32_t) {
        ASIOSamples position{};
        ASIOTimeStamp stamp{};
        driver.getSamplePosition(&position, &stamp);
        if (seen.size() < most)
            seen.push_back({positionOf(position), stampOf(stamp), int64_t(platform::timeGetTime()) * kMs});
    };
}

struct ModeLatency {
    int mode;
    int32_t bufferSize;
    int32_t input;
    int32_t output;
};

class LatencyPerMode : public EngineTest, public ::testing::WithParamInterface<ModeLatency> {};

// The interface in its ASIO mode runs at 48000 Hz; its transfer length follows the mode (lowered
// to what fits 4096 bytes per transfer), which matters only for 128-frame buffers.
TEST_P(LatencyPerMode, ReportsTheFormulaForTheDevice) {
    setMode(GetParam().mode);
    plug("arcus12", 5);
    ASIOSampleRate rate = 0;
    driver().getSampleRate(&rate);
    ASSERT_EQ(rate, 48000.0);
    int32_t minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    driver().getBufferSize(&minimum, &maximum, &preferred, &granularity);
    EXPECT_EQ(preferred, GetParam().bufferSize);
    int32_t input = 0, output = 0;
    ASSERT_EQ(driver().getLatencies(&input, &output), ASE_OK);
    EXPECT_EQ(input, GetParam().input);
    EXPECT_EQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Modes, LatencyPerMode,
                         ::testing::Values(ModeLatency{1, 32, 163, 202}, ModeLatency{2, 128, 223, 446},
                                           ModeLatency{3, 128, 276, 793}, ModeLatency{4, 256, 514, 1802},
                                           ModeLatency{5, 1024, 700, 5465}));

TEST_F(EngineTest, WithoutInputsTheSwitchesFollowThePacingCounter) {
    plug("arcus12", 2); // playback only
    int32_t inputs = -1, outputs = -1;
    driver().getChannels(&inputs, &outputs);
    ASSERT_EQ(inputs, 0);
    createBuffers();
    KzEngineProbe::setStarted(driver(), true);
    StreamStatus status{};
    status.outputFreeFrames = 100000;
    status.pacing = -1; // the device has not asked for more yet
    KzEngineProbe::processStatus(driver(), status);
    EXPECT_EQ(host().switches.load(), 0);
    status.pacing = 0;
    KzEngineProbe::processStatus(driver(), status);
    EXPECT_EQ(host().switches.load(), 1);
    KzEngineProbe::setStarted(driver(), false);

    // Streaming for real, the device's consumption alone drives the switches.
    ASSERT_EQ(driver().start(), ASE_OK);
    EXPECT_TRUE(advanceUntil([&] { return host().switches.load() >= 12; }));
    driver().stop();
}

// The limit holds per transfer of the device: a wake-up that comes after three transfers of a
// millisecond makes up the switches of all three.
TEST_F(EngineTest, OneWakeUpPerformsAtMostTheSwitchLimitForEachTransferItFinds) {
    setMode(1); // switch limit 3, transfers of 1 ms
    plug("arcus12", 5);
    createBuffers();
    KzUsbAudioDevice& device = current();
    KzEngineProbe::manager(driver())->startStreaming(0, 1000, 32);
    const kzaudio::StreamExchangeArea& area = device.exchangeArea();
    KzEngineProbe::setStarted(driver(), true);
    for (int32_t elapsedMs : {0, 1, 3}) {
        SCOPED_TRACE(elapsedMs);
        host().switches = 0;
        kzaudio::ringReset(device.exchangeArea().input);
        // Ten buffers of input waiting, the output ring with room.
        std::vector<uint8_t> input(size_t(device.inputStream().byteLength()) * 10, 0x11);
        kzaudio::ringWrite(device.exchangeArea().input, input.data(), uint32_t(input.size()));
        kzaudio::ringReset(device.exchangeArea().output);
        StreamStatus status{};
        device.getStatus(status);
        ASSERT_GE(status.inputFillFrames, 10 * 32);
        status.elapsedMs = elapsedMs;
        KzEngineProbe::processStatus(driver(), status);
        int expected = elapsedMs > 1 ? 3 * elapsedMs : 3;
        EXPECT_EQ(host().switches.load(), expected);
        EXPECT_EQ(area.input.fill.load(), uint32_t(input.size() / 10 * (10 - expected)));
    }
    KzEngineProbe::setStarted(driver(), false);
    KzEngineProbe::manager(driver())->stopStreaming();
}

TEST_F(EngineTest, SamplePositionBeforeAndInsideTheFirstSwitch) {
    plug("arcus12", 5);
    ASIOSamples position{1, 1};
    ASIOTimeStamp stamp{1, 1};
    ASSERT_EQ(driver().getSamplePosition(&position, &stamp), ASE_OK);
    EXPECT_EQ(position.lo | position.hi | stamp.lo | stamp.hi, 0u); // a new driver object
    createBuffers();

    std::vector<SwitchReading> seen;
    readInEachSwitch(host(), driver(), seen, 4);
    KzEngineProbe::setStarted(driver(), true);
    KzEngineProbe::bufferSwitchStep(driver());
    TestClock::advance(6);
    KzEngineProbe::bufferSwitchStep(driver());
    KzEngineProbe::setStarted(driver(), false);
    host().onSwitch = nullptr;
    ASSERT_EQ(seen.size(), 2u);
    int64_t offset = KzEngineProbe::latencyOffsetNs(driver());
    EXPECT_EQ(seen[0].position, 0);
    EXPECT_EQ(seen[0].stamp, 1000 * kMs - offset);
    EXPECT_EQ(seen[1].position, 256);

    // Started again, the host still reads the previous run until the first switch.
    ASSERT_EQ(driver().start(), ASE_OK);
    driver().getSamplePosition(&position, &stamp);
    EXPECT_EQ(position.lo, 256u);
    driver().stop();
}

TEST_F(EngineTest, OutputReadyHandshake) {
    plug("arcus12", 5);
    createBuffers();
    const kzaudio::StreamExchangeArea& area = current().exchangeArea();
    std::vector<ASIOError> answers;
    answers.reserve(4);
    bool signal = true;
    host().onSwitch = [&](int32_t) {
        if (signal)
            answers.push_back(driver().outputReady());
    };
    KzEngineProbe::setStarted(driver(), true);
    uint32_t written = 0;
    for (int i = 0; i < 2; ++i) {
        uint32_t before = area.output.fill.load();
        KzEngineProbe::bufferSwitchStep(driver());
        written = area.output.fill.load() - before;
        EXPECT_GT(written, 0u) << "switch " << i;
    }
    EXPECT_EQ(answers, (std::vector<ASIOError>{ASE_NotPresent, ASE_OK}));

    // The host stops signalling: its halves are no longer sent.
    signal = false;
    for (int i = 0; i < 2; ++i) {
        uint32_t before = area.output.fill.load();
        KzEngineProbe::bufferSwitchStep(driver());
        EXPECT_EQ(area.output.fill.load(), before) << "switch " << i;
    }
    // Signalling again, it is heard at once.
    signal = true;
    uint32_t before = area.output.fill.load();
    KzEngineProbe::bufferSwitchStep(driver());
    EXPECT_EQ(answers.back(), ASE_OK);
    EXPECT_EQ(area.output.fill.load() - before, written);
    KzEngineProbe::setStarted(driver(), false);
    host().onSwitch = nullptr;
}

TEST_F(EngineTest, InitTakesTheDevicesFigures) {
    plug("arcus12", 4); // 2 inputs, 6 outputs of 16 bits at 48000 Hz
    int32_t inputs = 0, outputs = 0;
    driver().getChannels(&inputs, &outputs);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 6);
    EXPECT_EQ(driver().canSampleRate(48000), ASE_OK);
    EXPECT_EQ(driver().canSampleRate(44100), ASE_NoClock);
    EXPECT_EQ(driver().canSampleRate(22050), ASE_NoClock);
    EXPECT_EQ(driver().setSampleRate(44100), ASE_NoClock);
    EXPECT_EQ(driver().setSampleRate(48000), ASE_OK);
}

TEST_F(EngineTest, SetSampleRateMovesTheDeviceAndTellsTheHost) {
    plug("arcus12", 5);
    createBuffers();
    ASSERT_EQ(driver().canSampleRate(44100), ASE_OK);
    ASSERT_EQ(driver().setSampleRate(44100), ASE_OK);
    kzaudio::DeviceInfo info{};
    ASSERT_TRUE(current().getInfo(info));
    EXPECT_EQ(info.sampleRate, 44100u);
    int32_t input = 0, output = 0;
    driver().getLatencies(&input, &output);
    EXPECT_EQ(input, 513); // 256 frames at 44100 Hz
    EXPECT_EQ(output, 1796);
    EXPECT_EQ(host().latencyChanges.load(), 1);
    EXPECT_EQ(host().resetRequests.load(), 0);

    // A host that does not take the news is asked to reset.
    host().latencyAnswer = 0;
    ASSERT_EQ(driver().setSampleRate(48000), ASE_OK);
    EXPECT_EQ(host().latencyChanges.load(), 2);
    EXPECT_EQ(host().resetRequests.load(), 1);
}

// From the first switch after the start on, the stamp keeps to the clock the switches happen by,
// whatever the device reports as elapsed between them.
TEST_F(EngineTest, StampTracksRealTimeFromTheFirstSwitch) {
    plug("arcus12", 5);
    createBuffers();
    std::vector<SwitchReading> seen;
    readInEachSwitch(host(), driver(), seen, 400);
    ASSERT_EQ(driver().start(), ASE_OK);
    ASSERT_TRUE(advanceUntil([&] { return host().switches.load() >= 200; }));
    driver().stop();
    host().onSwitch = nullptr;
    int64_t offset = KzEngineProbe::latencyOffsetNs(driver());
    // The switches fall on the 2 ms steps of the device; the stamp keeps to their mean. A host
    // thread that runs late reads later than its switch happened (the test clock goes on while it
    // waits for a core), so each reading bounds the stamp from above only; the stamps themselves
    // keep the period, and the prompt readings meet them.
    ASSERT_GE(seen.size(), 200u);
    const int64_t period = 256 * 1000 * kMs / 48000;
    int64_t closest = INT64_MAX;
    for (size_t i = 0; i < seen.size(); ++i) {
        int64_t ahead = seen[i].stamp + offset - seen[i].nowNs;
        ASSERT_LE(ahead, 3 * kMs) << "switch " << i;
        closest = std::min(closest, std::abs(ahead));
        int64_t expected = seen[0].stamp + int64_t(i) * period;
        ASSERT_LE(std::abs(seen[i].stamp - expected), 3 * kMs) << "switch " << i;
    }
    EXPECT_LE(closest, 3 * kMs);
}

// A host reading the position while the worker switches gets the stamp of that same switch.
TEST_F(EngineTest, PositionAndStampComeFromOneSwitch) {
    plug("arcus12", 5);
    createBuffers(480); // 10 ms buffers at 48000 Hz: each switch, 10 ms after the last, adds 10 ms
    KzEngineProbe::setStarted(driver(), true);
    KzEngineProbe::bufferSwitchStep(driver());
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    driver().getSamplePosition(&position, &stamp);
    const int64_t first = stampOf(stamp);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, mismatched{0};
    std::thread reader([&] {
        while (!done.load()) {
            ASIOSamples p{};
            ASIOTimeStamp t{};
            driver().getSamplePosition(&p, &t);
            if (stampOf(t) != first + positionOf(p) / 480 * 10 * kMs)
                mismatched.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 10000; ++i) {
        TestClock::advance(10);
        KzEngineProbe::bufferSwitchStep(driver());
    }
    done.store(true);
    reader.join();
    KzEngineProbe::setStarted(driver(), false);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(mismatched.load(), 0);
}

// A host call keeps the device it works on: the worker finding the device gone meanwhile leaves it
// to the host thread instead of taking it from under the call.
TEST_F(EngineTest, AHostCallKeepsItsDeviceFromTheWorker) {
    plug("arcus12", 5);
    createBuffers();
    KzDeviceManager* manager = KzEngineProbe::manager(driver());
    KzAudioDevice* device = manager->currentDevice();
    std::vector<bool> removed;
    // Inside setSampleRate the host hears of the new latencies.
    host().onMessage = [&](int32_t selector) {
        if (selector == kAsioLatenciesChanged)
            std::thread([&] { removed.push_back(manager->tryRemoveDevice(device)); }).join();
    };
    ASSERT_EQ(driver().setSampleRate(44100), ASE_OK);
    host().onMessage = nullptr;
    EXPECT_EQ(removed, std::vector<bool>{false});
    EXPECT_EQ(manager->currentDevice(), device);
}

} // namespace

// A host stuck inside bufferSwitch costs stop() its join timeout, not a hang; once the host returns,
// the worker ends and the driver streams again.
TEST_F(EngineTest, AHostBlockedInsideTheSwitchDoesNotHangStop) {
    plug("arcus12", 5);
    createBuffers();
    std::atomic<bool> blocked{false}, release{false};
    host().onSwitch = [&](int32_t) {
        if (release.load())
            return;
        blocked.store(true);
        while (!release.load())
            platform::sleepMs(1);
    };
    ASSERT_EQ(driver().start(), ASE_OK);
    ASSERT_TRUE(advanceUntil([&] { return blocked.load(); }));
    EXPECT_EQ(driver().stop(), ASE_OK);
    EXPECT_FALSE(KzEngineProbe::manager(driver())->isStreaming());
    release.store(true);

    int before = host().switches.load();
    ASSERT_EQ(driver().start(), ASE_OK);
    EXPECT_TRUE(advanceUntil([&] { return host().switches.load() >= before + 4; }));
    driver().stop();
    host().onSwitch = nullptr;
}

// The device streams for one driver object at a time: a second object's start is refused as the
// kernel driver refuses it, says why, and neither its start nor its stop disturbs the first.
TEST_F(EngineTest, ASecondDriverCannotStartTheDeviceTheFirstStreams) {
    plug("arcus12", 5);
    createBuffers();
    ASSERT_EQ(driver().start(), ASE_OK);

    void* object = nullptr;
    ASSERT_EQ(KzAsioDriver::createInstance(nullptr, kArcusDriverClsid, &object), platform::S_OK);
    IASIO* second = static_cast<IASIO*>(object);
    second->init(nullptr);
    std::vector<ASIOBufferInfo> infos = m_infos;
    ASSERT_EQ(second->createBuffers(infos.data(), int32_t(infos.size()), 256, &host().callbacks), ASE_OK);
    EXPECT_EQ(second->start(), ASE_NotPresent);
    char text[128] = {};
    second->getErrorMessage(text);
    EXPECT_STREQ(text, "USB hardware is in use by another application.");
    EXPECT_EQ(second->stop(), ASE_OK);

    int before = host().switches.load();
    EXPECT_TRUE(advanceUntil([&] { return host().switches.load() >= before + 4; }));
    EXPECT_TRUE(current().isStreaming());
    driver().stop();
    EXPECT_EQ(second->start(), ASE_OK); // free again
    second->stop();
    second->disposeBuffers();
    second->Release();
}
