// Streaming through the device object on the test clock: host buffers out, the simulated device's
// loopback, host buffers in, for each host depth and device sample layout.

#include "asio/kzhostbuffer.h"
#include "platform/time/testclock.h"
#include "tests/asio/kzdevicefixture.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

using namespace kzaudio;

namespace {

class Streaming : public DeviceFixture {
protected:
    void SetUp() override { platform::TestClock::enable(1000); }
    // The device goes first, while the test clock is still enabled.
    void TearDown() override {
        DeviceFixture::TearDown();
        platform::TestClock::disable();
    }
};

struct Layout {
    const char* product;
    int mode;
    std::optional<DeviceFormat> format;
    std::array<int, 2> inputFrom; // host output channel each input channel hears
};

// In the last row input 1 hears output 2 because the device sends its eight outputs in the order 0
// 2 4 6 1 3 5 7. The -1 stands for an input that the split-order format, with one channel each
// way, does not have.
const Layout kLayouts[] = {
    {"arcus12", 3, std::nullopt, {0, 1}},                             // 24-bit little-endian
    {"arcus12", 4, std::nullopt, {0, 1}},                             // 16-bit, 6 out and 2 in
    {"bigendian", 0, std::nullopt, {0, 1}},                           // 24-bit big-endian
    {"splitorder", 0, DeviceFormat{96000, 1, 24, 1, 24, 0}, {0, -1}}, // split byte order
    {"short3", 0, std::nullopt, {0, 2}},                              // 8 reordered output slots
};

constexpr int B = 32;

struct Host {
    Host(int count, int bits) : count(count), bits(bits) {
        for (int k = 0; k < count; ++k) {
            EXPECT_FALSE(buffers[k].allocate(bits, B).isError());
            list[k] = &buffers[k];
        }
    }
    // Samples carry 16 significant bits at the top, so that every depth on both sides keeps them.
    void put(int k, int frame, int16_t v) {
        // At 24 bits a frame takes 3 bytes: frame 2 starts at byte 6, and 0x1234 puts 0x34 in byte
        // 7 and 0x12 in byte 8. Byte 6 is left as it was, and get ignores it.
        uint8_t* p = buffers[k].data() + frame * (bits / 8);
        p[bits / 8 - 2] = uint8_t(v);
        p[bits / 8 - 1] = uint8_t(v >> 8);
    }
    int16_t get(int k, int frame) const {
        const uint8_t* p = buffers[k].data() + frame * (bits / 8);
        return int16_t(p[bits / 8 - 2] | p[bits / 8 - 1] << 8);
    }
    int count, bits;
    std::array<KzHostBuffer, 8> buffers;
    // Points into buffers of this same object, so a copy would still list the original's. Slots
    // from count up stay null, and count must not exceed 8.
    std::array<KzHostBuffer*, 8> list{};
};

int16_t pattern(int channel, int frame) {
    // Frame 0 gives 38 on channel 0 and 1038 on channel 1, not zero, which lets run find where the
    // signal begins. Each frame adds 37, so a lost or repeated frame shows. On channel 0 the value
    // first wraps at frame 885, where 32783 becomes -32753.
    return int16_t((frame + 1) * 37 + channel * 1000 + 1);
}

void run(KzUsbAudioDevice& device, const Layout& layout, int hostBits, sim::SimDevice& sim) {
    SCOPED_TRACE(::testing::Message() << layout.product << ":" << layout.mode << " host " << hostBits);
    ASSERT_TRUE(device.setTransferLength(1));
    if (layout.format) {
        ASSERT_TRUE(device.setFormat(*layout.format));
    }
    sim.engine().setInputSignal(sim::InputSignal::Loopback);
    sim.engine().setLatencyFrames(10);
    device.prepareStreams(B);
    ASSERT_TRUE(device.setStreaming(true, 4 * B, B));
    DeviceInfo info;
    // Asked after setFormat, so the channel counts are those of the chosen format.
    ASSERT_TRUE(device.getInfo(info));
    Host out(int(info.outputChannels), hostBits), in(int(info.inputChannels), hostBits);
    std::vector<std::vector<int16_t>> heard(in.count);
    int written = 0, switches = 0;
    for (int ms = 0; ms < 60; ++ms) {
        platform::TestClock::advance(1);
        StreamStatus status{};
        device.getStatus(status);
        // Each pass needs a whole buffer of input and room for one of output, so both directions
        // move B frames together. The status is fetched again at the end of the pass; on the old
        // counts the loop would never end.
        while (status.inputFillFrames >= B && status.outputFreeFrames >= B) {
            device.readInput(in.list.data(), in.count, false);
            for (int c = 0; c < in.count; ++c)
                for (int f = 0; f < B; ++f)
                    heard[c].push_back(in.get(c, f));
            for (int c = 0; c < out.count; ++c)
                for (int f = 0; f < B; ++f)
                    out.put(c, f, pattern(c, written + f));
            device.writeOutput(out.list.data(), out.count, false);
            written += B;
            ++switches;
            device.getStatus(status);
        }
    }
    // At 48 kHz, 60 ms bring 2880 frames, or 90 buffers of 32, so 40 leaves room for a slow start.
    ASSERT_GT(switches, 40);
    EXPECT_EQ(device.exchangeArea().discardFlag.load(), 0); // no underrun spoilt the comparison
    for (int c = 0; c < in.count; ++c) {
        int from = layout.inputFrom[c];
        size_t start = 0;
        // Skips the silence of the start and the loopback's latency. From the first sound on, each
        // sample must match in sequence, so only this offset is left open.
        while (start < heard[c].size() && heard[c][start] == 0)
            ++start;
        ASSERT_LT(start + 10 * B, heard[c].size()) << "channel " << c << " stayed silent";
        for (size_t i = start; i < heard[c].size(); ++i)
            ASSERT_EQ(heard[c][i], pattern(from, int(i - start)))
                << "channel " << c << " sample " << i - start;
    }
    device.setStreaming(false, 0, 0);
}

TEST_F(Streaming, LoopbackIsExactAtEveryHostDepthAndLayout) {
    for (const Layout& layout : kLayouts) {
        for (int bits : {16, 24, 32}) {
            plugAndIdentify(layout.product, layout.mode);
            run(*device, layout, bits, *sim());
            // The qualified call cleans up the device but skips this class's own TearDown, so the
            // test clock stays on for the next case.
            DeviceFixture::TearDown();
            devInst = 0;
        }
    }
}

TEST_F(Streaming, StatusCountsFramesAndWaitFollowsTheEvent) {
    plugAndIdentify("arcus12", 3); // 2 × 24 bit each way at 48 kHz
    ASSERT_TRUE(device->setTransferLength(1));
    device->prepareStreams(B);
    ASSERT_TRUE(device->setStreaming(true, 1000, B));
    EXPECT_EQ(device->exchangeArea().event.load(), device->statusEvent());
    platform::TestClock::advance(2);
    StreamStatus status;
    // Filled with junk so that a field left unwritten can't pass by chance as zero.
    std::memset(&status, 0x5A, sizeof status);
    ASSERT_TRUE(device->waitStatus(status));
    EXPECT_EQ(status.elapsedMs, 2);
    // 2 ms at 48 kHz are 96 frames, each 2 channels of 3 bytes, so 576 bytes.
    EXPECT_EQ(status.inputFillBytes, 96 * 6);
    EXPECT_EQ(status.inputFillFrames, 96);
    EXPECT_EQ(status.inputFreeBytes, int32_t(kRingCapacity) - 96 * 6);
    EXPECT_EQ(status.inputFreeFrames, (int32_t(kRingCapacity) - 96 * 6) / 6);
    EXPECT_EQ(status.outputFillFrames, 0);
    EXPECT_EQ(status.outputFreeFrames, int32_t(kRingCapacity) / 6);
    EXPECT_EQ(status.pacing, 96 * 6);
    EXPECT_EQ(status.deviceState, 0);
    EXPECT_EQ(device->exchangeArea().elapsedMs.load(), 0u); // taken

    // A planted value: the wait that times out must still write the state, while the fill count
    // checked next stays as it was.
    status.deviceState = 9;
    EXPECT_FALSE(device->waitStatus(status)); // nothing new: 300 ms pass
    EXPECT_EQ(status.deviceState, 0);
    EXPECT_EQ(status.inputFillFrames, 96); // the rest is kept

    sim::unplugDevice(devInst);
    devInst = 0;
    ASSERT_TRUE(device->waitStatus(status));
    EXPECT_EQ(status.deviceState, 1);
}

TEST_F(Streaming, ReadingAnEmptyRingKeepsOlderInput) {
    plugAndIdentify("arcus12", 3);
    device->prepareStreams(B);
    // The clock is not advanced after this, so the input ring stays empty.
    ASSERT_TRUE(device->setStreaming(true, 1000, B));
    Host in(2, 24);
    for (int f = 0; f < B; ++f)
        in.put(0, f, 1234);
    device->readInput(in.list.data(), 2, false); // nothing arrived yet: the cleared scratch plays
    EXPECT_EQ(in.get(0, 0), 0);
    EXPECT_EQ(device->exchangeArea().input.fill.load(), 0u);
    in.put(0, 0, 777);
    // The device has two inputs and gets one buffer, so 777 must survive.
    device->readInput(in.list.data(), 1, false); // too few buffers: left alone
    EXPECT_EQ(in.get(0, 0), 777);
}

} // namespace
