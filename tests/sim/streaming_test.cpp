#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/kernel/addresstoken.h"
#include "platform/kernel/event.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/kzaudio/kzring.h"
#include "platform/time/testclock.h"
#include "sim/kernel/audio_driver.h"
#include "sim/kernel/converter_delay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace sim;
using namespace kzaudio;
using namespace platform;
using platform::StreamGlitches;

namespace {

// A device plugged in, opened as the driver library opens it, with an exchange area and event.
class Streaming : public ::testing::Test {
protected:
    void SetUp() override { TestClock::enable(1000); }
    void TearDown() override {
        if (m_stream != INVALID_HANDLE_VALUE)
            closeHandle(m_stream);
        if (m_control != INVALID_HANDLE_VALUE)
            closeHandle(m_control);
        if (m_token)
            releaseAddressToken(m_token);
        if (m_devInst)
            unplugDevice(m_devInst);
        TestClock::disable();
    }

    void plug(const char* product, int mode) {
        auto devInst = plugDevice(product, mode);
        ASSERT_FALSE(devInst.isError());
        m_devInst = devInst.value();
        m_device = pluggedDevice(m_devInst);
        for (const auto& record : devices::listDevices())
            if (record.devInst == m_devInst)
                m_path = record.interfacePaths.at(0);
        m_control = openFile(m_path);
        m_stream = openFile(m_path + "\\IO");
        ASSERT_NE(m_control, INVALID_HANDLE_VALUE);
        ASSERT_NE(m_stream, INVALID_HANDLE_VALUE);
    }

    // The library's part of a start: a fresh area, its event, then the request.
    bool start(int32_t startLevel, uint32_t transferMs) {
        uint32_t returned = 0;
        if (!deviceIoControl(m_control, IOCTL_KZ_SET_TRANSFER_LENGTH, &transferMs, 4, nullptr, 0, &returned,
                             nullptr))
            return false;
        m_area = std::make_unique<StreamExchangeArea>();
        ringReset(m_area->output);
        ringReset(m_area->input);
        m_event = createEvent(true, false);
        m_area->event = m_event;
        m_area->startLevel = startLevel;
        m_token = registerAddressToken(m_area.get(), sizeof(StreamExchangeArea));
        StreamingCommand command{1, {}, m_token};
        return deviceIoControl(m_stream, IOCTL_KZ_SET_STREAMING, &command, sizeof command, nullptr, 0,
                               &returned, nullptr);
    }

    bool signalled() { return waitForSingleObject(m_event, 0) == WAIT_OBJECT_0; }

    static Handle openFile(const std::string& path) {
        return createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          OPEN_EXISTING, 0);
    }

    static bool streamingRequest(Handle file, bool start, uint32_t area) {
        StreamingCommand command{uint8_t(start ? 1 : 0), {}, area};
        uint32_t returned = 0;
        return deviceIoControl(file, IOCTL_KZ_SET_STREAMING, &command, sizeof command, nullptr, 0, &returned,
                               nullptr);
    }

    uint32_t m_devInst = 0;
    std::string m_path;
    std::shared_ptr<SimDevice> m_device;
    Handle m_control = INVALID_HANDLE_VALUE;
    Handle m_stream = INVALID_HANDLE_VALUE;
    std::unique_ptr<StreamExchangeArea> m_area;
    Handle m_event = 0;
    uint32_t m_token = 0;
};

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(i * 7 + i / 251 + 1);
    return p;
}

std::vector<uint8_t> drain(KzRingBuffer& ring) {
    std::vector<uint8_t> out(ring.fill.load());
    out.resize(ringRead(ring, out.data(), uint32_t(out.size())));
    return out;
}

constexpr uint32_t kFrame = 6; // mode 3: 2 channels of 24 bit

} // namespace

// Output frame k plays at device frame start level + k, and comes back on the input after the
// hardware's own delay and the loopback's latency.
TEST_F(Streaming, PlaysTheStartLevelBehindTheClockAndLoopsBackAfterTheDelays) {
    plug("arcus12", 3);
    m_device->engine().setLatencyFrames(100);
    m_device->engine().setCapture(true);
    ASSERT_TRUE(start(96, 1));
    std::vector<uint8_t> played = pattern(480 * kFrame);
    ringWrite(m_area->output, played.data(), uint32_t(played.size()));
    m_area->pacing -= int32_t(played.size());

    TestClock::advance(10); // 480 frames at 48 kHz, the first 96 of them before the output starts
    EXPECT_TRUE(signalled());
    EXPECT_EQ(m_area->elapsedMs.load(), 10u);
    EXPECT_EQ(m_area->output.fill.load(), 96 * kFrame);
    EXPECT_EQ(m_area->pacing.load(), 0);
    EXPECT_EQ(m_area->discardFlag.load(), 0);
    EXPECT_EQ(m_device->engine().captured(),
              std::vector<uint8_t>(played.begin(), played.end() - 96 * kFrame));
    const uint32_t back = 96 + converterDelayFrames(48000) + 100; // 337 frames of silence first
    std::vector<uint8_t> expected(back * kFrame, 0);
    expected.insert(expected.end(), played.begin(), played.begin() + (480 - back) * kFrame);
    EXPECT_EQ(drain(m_area->input), expected);

    // The rest plays out; then nothing is left: an underrun of one millisecond asks the library to
    // drop as much.
    TestClock::advance(2);
    EXPECT_EQ(m_area->output.fill.load(), 0u);
    EXPECT_EQ(m_area->discardFlag.load(), 0);
    resetEvent(m_event);
    TestClock::advance(1);
    EXPECT_TRUE(signalled());
    EXPECT_EQ(m_area->discardFlag.load(), 1);
    EXPECT_EQ(m_area->discardCount.load(), int32_t(48 * kFrame));
    EXPECT_EQ(m_area->pacing.load(), int32_t(144 * kFrame));
    EXPECT_EQ(drain(m_area->input), std::vector<uint8_t>(played.begin() + (480 - back) * kFrame,
                                                         played.begin() + (624 - back) * kFrame));
}

// The start level is a time, not a fill: a ring holding more does not start the output sooner, and
// a start level beyond what the ring can hold still starts it. The interface in its ASIO mode
// holds 5600 frames of its 6 outputs at 24 bits; "Relaxed" starts 6024 frames behind.
TEST_F(Streaming, TheOutputStartsAtTheStartLevelWhateverTheRingHolds) {
    plug("arcus12", 5);
    constexpr uint32_t kOut = 18, kIn = 6, kBuffer = 1024, kLevel = 6024;
    m_device->engine().setCapture(true);
    ASSERT_TRUE(start(int32_t(kLevel), 10));
    // A host switching whenever a buffer of input is in and a buffer of output has room.
    std::vector<uint8_t> written, in(kBuffer * kIn);
    for (uint32_t ms = 0; ms < 1000; ms += 10) {
        TestClock::advance(10);
        while (m_area->input.fill.load() >= kBuffer * kIn &&
               kRingCapacity - m_area->output.fill.load() >= kBuffer * kOut) {
            ringRead(m_area->input, in.data(), uint32_t(in.size()));
            std::vector<uint8_t> out = pattern(kBuffer * kOut);
            out[0] = uint8_t(written.size() / (kBuffer * kOut)); // each buffer its own
            ringWrite(m_area->output, out.data(), uint32_t(out.size()));
            written.insert(written.end(), out.begin(), out.end());
        }
    }
    // 48000 frames ran, of which all but the start level played, in order and whole.
    std::vector<uint8_t> captured = m_device->engine().captured();
    ASSERT_EQ(captured.size(), (48000 - kLevel) * kOut);
    EXPECT_TRUE(std::equal(captured.begin(), captured.end(), written.begin()));
    EXPECT_EQ(m_area->discardFlag.load(), 0);
}

// Glitches are the gaps a listener would hear: output that ran short while playing and then played
// on, input that found no room and then fitted again. A stream running dry at its end is none.
TEST_F(Streaming, CountsTheGapsAListenerWouldHear) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    auto feed = [&](uint32_t frames) {
        std::vector<uint8_t> bytes = pattern(frames * kFrame);
        ringWrite(m_area->output, bytes.data(), uint32_t(bytes.size()));
    };
    auto glitches = [&] { return m_device->engine().glitches(); };
    feed(48); // one millisecond at 48 kHz
    TestClock::advance(1);
    EXPECT_EQ(glitches(), (StreamGlitches{0, 0}));
    TestClock::advance(2); // nothing to play: a gap, heard once sound follows
    EXPECT_EQ(glitches(), (StreamGlitches{0, 0}));
    feed(72); // a millisecond and a half: sound, then the next gap
    TestClock::advance(2);
    EXPECT_EQ(glitches(), (StreamGlitches{1, 0}));
    feed(48);
    TestClock::advance(1);
    EXPECT_EQ(glitches(), (StreamGlitches{2, 0}));

    // Nobody reads the input: after 350 ms the ring is full and input is lost from then on.
    drain(m_area->input);
    TestClock::advance(400);
    EXPECT_EQ(glitches().overruns, 0);
    drain(m_area->input);
    TestClock::advance(1);
    EXPECT_EQ(glitches().overruns, 1);
    TestClock::advance(1);
    EXPECT_EQ(glitches(), (StreamGlitches{2, 1})); // the output ran dry at the end: no gap
}

// A library that sends on while everything it sends comes too late to play (it drops what the
// device asks it to) leaves the output silent for good: one gap, heard although no sound follows.
// Input lost just before the stop is heard when the library read past the loss.
TEST_F(Streaming, GapsTheLibraryCarriesOnPastAreHeardWithoutSoundAfterThem) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    auto glitches = [&] { return m_device->engine().glitches(); };
    std::vector<uint8_t> bytes = pattern(48 * kFrame);
    ringWrite(m_area->output, bytes.data(), uint32_t(bytes.size()));
    m_area->pacing -= int32_t(bytes.size());
    TestClock::advance(2); // a millisecond of sound, then one missing
    ASSERT_EQ(m_area->discardCount.load(), int32_t(48 * kFrame));
    for (int ms = 0; ms < 10; ++ms) {
        // The library's next buffer, dropped whole, as the device asked.
        m_area->pacing -= int32_t(48 * kFrame);
        m_area->discardCount -= int32_t(48 * kFrame);
        TestClock::advance(1);
    }
    EXPECT_EQ(m_area->output.fill.load(), 0u);
    EXPECT_EQ(glitches(), (StreamGlitches{1, 0}));

    TestClock::advance(400); // nobody reads the input: lost from 350 ms on
    std::vector<uint8_t> some(48 * kFrame);
    ringRead(m_area->input, some.data(), uint32_t(some.size()));
    EXPECT_EQ(glitches(), (StreamGlitches{1, 0}));
    ASSERT_TRUE(streamingRequest(m_stream, false, 0));
    EXPECT_EQ(glitches(), (StreamGlitches{1, 1}));
}

TEST_F(Streaming, PacesAlsoBeforeTheOutputStartsAndCarriesPartTransfers) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(96, 2));
    std::vector<uint8_t> early = pattern(192 * kFrame);
    ringWrite(m_area->output, early.data(), uint32_t(early.size()));
    TestClock::advance(3); // one transfer of 2 ms, before the output starts; 1 ms carried
    EXPECT_EQ(m_area->elapsedMs.load(), 2u);
    EXPECT_EQ(m_area->output.fill.load(), 192 * kFrame);
    EXPECT_EQ(m_area->pacing.load(), int32_t(96 * kFrame));
    EXPECT_EQ(m_area->input.fill.load(), 96 * kFrame);
    TestClock::advance(1); // the carried millisecond completes a transfer, which plays
    EXPECT_EQ(m_area->elapsedMs.load(), 4u);
    EXPECT_EQ(m_area->output.fill.load(), 96 * kFrame);
    EXPECT_EQ(m_area->pacing.load(), int32_t(192 * kFrame));
}

TEST_F(Streaming, RecordOnlyModeDeliversTheTestSignal) {
    plug("arcus12", 1);
    uint32_t returned = 0;
    DeviceFormat format{44100, 2, 24, 0, 0, 0};
    ASSERT_TRUE(deviceIoControl(m_control, IOCTL_KZ_SET_FORMAT, &format, sizeof format, nullptr, 0, &returned,
                                nullptr));
    ASSERT_TRUE(start(0, 10));
    TestClock::advance(30); // 1323 frames: 441 per transfer
    std::vector<uint8_t> in = drain(m_area->input);
    ASSERT_EQ(in.size(), 1323u * 6);
    for (uint32_t n : {0u, 1u, 440u, 441u, 1322u}) {
        const uint8_t* f = in.data() + n * 6;
        EXPECT_EQ(f[0] | f[1] << 8 | f[2] << 16, int(n));
        EXPECT_EQ(f[3] | f[4] << 8 | f[5] << 16, int(n + 1000));
    }
    EXPECT_EQ(m_area->pacing.load(), 0); // no outputs, nothing consumed
}

TEST_F(Streaming, FormatCannotChangeWhileStreamingAndStopEndsTheSteps) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    uint32_t returned = 0;
    DeviceFormat format{48000, 2, 24, 2, 24, 0};
    EXPECT_FALSE(deviceIoControl(m_control, IOCTL_KZ_SET_FORMAT, &format, sizeof format, nullptr, 0,
                                 &returned, nullptr));
    StreamingCommand stop{0, {}, 0};
    ASSERT_TRUE(deviceIoControl(m_stream, IOCTL_KZ_SET_STREAMING, &stop, sizeof stop, nullptr, 0, &returned,
                                nullptr));
    TestClock::advance(5);
    EXPECT_EQ(m_area->elapsedMs.load(), 0u);
    EXPECT_TRUE(deviceIoControl(m_control, IOCTL_KZ_SET_FORMAT, &format, sizeof format, nullptr, 0, &returned,
                                nullptr));
}

TEST_F(Streaming, UnplugMidStreamSetsDeviceStateOneAndSignals) {
    plug("arcus12", 5);
    ASSERT_TRUE(start(0, 1));
    TestClock::advance(2);
    resetEvent(m_event);
    ASSERT_TRUE(unplugDevice(m_devInst));
    m_devInst = 0;
    EXPECT_EQ(m_area->deviceState.load(), kDeviceStateGone);
    EXPECT_TRUE(signalled());
    uint32_t elapsed = m_area->elapsedMs.load();
    TestClock::advance(5);
    EXPECT_EQ(m_area->elapsedMs.load(), elapsed);
    DeviceInfo info{};
    uint32_t returned = 0;
    EXPECT_FALSE(
        deviceIoControl(m_control, IOCTL_KZ_GET_INFO, nullptr, 0, &info, sizeof info, &returned, nullptr));
}

TEST_F(Streaming, ClosingTheStreamHandleStopsOnlyItsOwnStreaming) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    Handle other = openFile(m_path + "\\IO");
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    closeHandle(other);
    EXPECT_TRUE(m_device->streaming());
    closeHandle(m_stream);
    m_stream = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(m_device->streaming());
    TestClock::advance(3);
    EXPECT_EQ(m_area->elapsedMs.load(), 0u);
}

// The device streams for one stream file at a time: another file's start is refused as busy and
// its stop is ignored; once the first has stopped, the other may start.
TEST_F(Streaming, AnotherStreamFileCannotStartOrStopTheStreamOfTheFirst) {
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    Handle other = openFile(m_path + "\\IO");
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    setLastError(ERROR_SUCCESS);
    EXPECT_FALSE(streamingRequest(other, true, m_token));
    EXPECT_EQ(lastError(), ERROR_BUSY);
    EXPECT_TRUE(streamingRequest(other, false, 0));
    EXPECT_TRUE(m_device->streaming());
    TestClock::advance(2);
    EXPECT_EQ(m_area->elapsedMs.load(), 2u);

    ASSERT_TRUE(streamingRequest(m_stream, false, 0));
    EXPECT_TRUE(streamingRequest(other, true, m_token));
    EXPECT_TRUE(m_device->streaming());
    closeHandle(other);
    EXPECT_FALSE(m_device->streaming());
}

TEST_F(Streaming, WithoutTheTestClockARealTimeThreadPacesTheDevice) {
    TestClock::disable();
    plug("arcus12", 3);
    ASSERT_TRUE(start(0, 1));
    // However slow the machine, the pacing thread eventually reports elapsed time and signals.
    EXPECT_EQ(waitForSingleObject(m_event, 10000), WAIT_OBJECT_0);
    EXPECT_GT(m_area->elapsedMs.load(), 0u);
    EXPECT_GT(m_area->input.fill.load(), 0u);
}
