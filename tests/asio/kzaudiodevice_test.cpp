// KzAudioDevice's own logic on a fake device: stream layouts, the output path's reordering and
// discarding, and the rates it admits.

#include "asio/kzaudiodevice.h"
#include "asio/kzhostbuffer.h"
#include "platform/kzaudio/kzring.h"
#include "tests/asio/kzfakedevice.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace kzaudio;

namespace {

// Host buffers for up to 8 channels, with list as the pointer table that writeOutput takes. The
// pointers lead into this object's own array, so a copy of it would still point at the original.
struct HostBuffers {
    HostBuffers(int count, int bits, int frames) : list(count) {
        for (int k = 0; k < count; ++k) {
            EXPECT_FALSE(buffers[k].allocate(bits, frames).isError());
            list[k] = &buffers[k];
        }
    }
    std::array<KzHostBuffer, 8> buffers;
    std::vector<KzHostBuffer*> list;
};

// Empties the ring: asks for as much as it holds and cuts the result to what ringRead delivered.
std::vector<uint8_t> drain(KzRingBuffer& ring) {
    std::vector<uint8_t> out(ring.fill.load());
    out.resize(kzaudio::ringRead(ring, out.data(), uint32_t(out.size())));
    return out;
}

TEST(AudioDevice, DiscardDropsThreeWholeBuffersAnd392BytesOfTheFourth) {
    KzFakeDevice device;
    device.run({1, 48000, 0, 0, 2, 24, 0}, 256); // 1536-byte output buffers
    ASSERT_EQ(device.outputStream().byteLength(), 1536);
    HostBuffers host(2, 24, 256);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < host.buffers[k].byteLength(); ++i)
            host.buffers[k].data()[i] = uint8_t(i + 1 + k * 100);
    StreamExchangeArea& area = device.area();
    area.discardFlag = 1;
    area.discardCount = 5000;
    // Each of the first three calls takes 1536 off the count: 5000, 3464, 1928, 392. The 392 still
    // due come out of the fourth buffer, and its other 1536 - 392 = 1144 bytes reach the ring.
    const int32_t expectedCount[] = {3464, 1928, 392, 0};
    const uint32_t expectedFill[] = {0, 0, 0, 1144};
    for (int i = 0; i < 4; ++i) {
        device.writeOutput(host.list.data(), 2, false);
        EXPECT_EQ(area.discardCount.load(), expectedCount[i]) << i;
        EXPECT_EQ(area.output.fill.load(), expectedFill[i]) << i;
        // Pacing counts the whole buffer each time, dropped or not.
        EXPECT_EQ(area.pacing.load(), -1536 * (i + 1));
    }
    std::vector<uint8_t> written = drain(area.output);
    ASSERT_EQ(written.size(), 1144u);
    // What went out equals the first 1144 bytes of the scratch, not the last.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
              std::vector<uint8_t>(device.outputStream().data(), device.outputStream().data() + 1144));
    device.writeOutput(host.list.data(), 2, false);
    EXPECT_EQ(area.output.fill.load(), 1536u); // counted down: everything goes out again
}

// The kernel side raises the discard count while the library counts it down: no byte the kernel
// adds may be lost between the library's read and its write of the count.
TEST(AudioDevice, DiscardCountLosesNothingTheKernelAddsMeanwhile) {
    KzFakeDevice device;
    device.run({1, 48000, 0, 0, 2, 16, 0}, 8); // 32-byte output buffers
    HostBuffers host(2, 16, 8);
    StreamExchangeArea& area = device.area();
    area.discardFlag = 1;
    std::atomic<bool> go{false}, done{false};
    // A plain integer is enough: only the kernel thread changes it, and the main thread reads it
    // after the join.
    int64_t added = 0;
    std::thread kernel([&] {
        while (!go.load()) {
        }
        for (; !done.load(); added += 3)
            area.discardCount.fetch_add(3, std::memory_order_relaxed);
    });
    go = true;
    int64_t dropped = 0;
    std::array<uint8_t, 32> out{};
    for (int i = 0; i < 1000000; ++i) {
        device.writeOutput(host.list.data(), 2, false);
        // The ring is emptied after each 32-byte write, so whatever is short of 32 here was
        // discarded.
        dropped += 32 - int64_t(kzaudio::ringRead(area.output, out.data(), uint32_t(out.size())));
    }
    done = true;
    kernel.join();
    // Bytes dropped plus bytes still due must equal the bytes asked for; one lost addition would
    // leave the sum 3 short.
    EXPECT_EQ(dropped + area.discardCount.load(), added);
}

struct OrderCase {
    KzUsbId id;
    int count;
    std::array<int, 8> slotChannel; // host channel found in each slot
};

TEST(AudioDevice, EightChannelOutputOrder) {
    // The two reordering products take the even host channels first and then the odd ones, so slot
    // 4 carries channel 1. The others keep the host's order.
    const OrderCase cases[] = {
        {kzid::kShortReorder1, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
        {kzid::kShortReorder2, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
        {kzid::kShort1, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {kzid::kArcusAsioMode, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const OrderCase& c : cases) {
        KzFakeDevice device(c.id);
        device.run({1, 48000, 0, 0, 8, 16, 0}, 4);
        HostBuffers host(8, 16, 4);
        // Marks the high byte of each little-endian 16-bit sample with its channel and frame:
        // channel 2, frame 3 gives 0x33.
        for (int k = 0; k < 8; ++k)
            for (int f = 0; f < 4; ++f)
                host.buffers[k].data()[f * 2 + 1] = uint8_t(0x10 * (k + 1) + f);
        device.writeOutput(host.list.data(), c.count, false);
        std::vector<uint8_t> out = drain(device.area().output);
        ASSERT_EQ(out.size(), 4u * 8 * 2);
        // Frame 1, slot 4 lies at byte (8 + 4) * 2 + 1 = 25; with reordering it holds channel 1,
        // so 0x10 * 2 + 1 = 0x21.
        for (int f = 0; f < 4; ++f)
            for (int slot = 0; slot < 8; ++slot)
                EXPECT_EQ(out[(f * 8 + slot) * 2 + 1], 0x10 * (c.slotChannel[slot] + 1) + f)
                    << "product " << c.id.product << " frame " << f << " slot " << slot;
    }
}

TEST(AudioDevice, TooFewHostBuffersLeaveTheScratchAlone) {
    KzFakeDevice device;
    device.run({1, 48000, 0, 0, 2, 16, 0}, 4);
    HostBuffers host(2, 16, 4);
    // A mark that must not turn up in the output, as one buffer for two output channels is too
    // few.
    host.buffers[0].data()[0] = 0x55;
    device.writeOutput(host.list.data(), 1, false);
    std::vector<uint8_t> out = drain(device.area().output);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0)); // a buffer of silence, paced as usual
}

// In these cases kSplitOrder changes its layout only at 96000 with one channel each way; 48000 or
// a second input gives the plain layout. kBigEndian is big-endian at both rates, without
// splitting.
TEST(AudioDevice, LayoutFollowsTheProductAndFormat) {
    struct Case {
        KzUsbId id;
        DeviceInfo info;
        bool bigEndian, split;
    } cases[] = {
        {kzid::kBigEndian, {1, 44100, 2, 24, 2, 24, 0}, true, false},
        {kzid::kBigEndian, {1, 96000, 1, 16, 1, 16, 0}, true, false},
        {kzid::kSplitOrder, {1, 96000, 1, 24, 1, 24, 0}, true, true},
        {kzid::kSplitOrder, {1, 48000, 1, 24, 1, 24, 0}, false, false},
        {kzid::kSplitOrder, {1, 96000, 2, 24, 1, 24, 0}, false, false},
        {kzid::kArcusAsioMode, {1, 96000, 1, 24, 1, 24, 0}, false, false},
    };
    for (const Case& c : cases) {
        KzFakeDevice device(c.id);
        device.run(c.info, 32);
        for (const KzSampleStream* s : {&device.inputStream(), &device.outputStream()}) {
            EXPECT_EQ(s->bigEndian(), c.bigEndian) << c.id.product << " at " << c.info.sampleRate;
            EXPECT_EQ(s->splitOrder(), c.split) << c.id.product << " at " << c.info.sampleRate;
        }
    }
}

TEST(AudioDevice, PrepareSharesOneScratchAndFramesEveryChannel) {
    KzFakeDevice device;
    device.run({1, 48000, 12, 24, 2, 16, 0}, 64); // 12 inputs, the first 8 reach the host
    EXPECT_EQ(device.inputStream().channels(), 8);
    EXPECT_EQ(device.inputStream().frameChannels(), 12);
    // One scratch serves both directions, so filling it for one overwrites the other's data.
    EXPECT_EQ(device.inputStream().data(), device.outputStream().data());
    // 64 frames of 12 channels at 3 bytes make 2304 bytes: the four channels the host does not see
    // still have to be read to stay on frame bounds.
    EXPECT_EQ(device.inputStream().byteLength(), 64 * 12 * 3); // whole device frames from the ring
    EXPECT_EQ(device.preparedFormat().inputChannels, 12u);     // the device's own view of its format
    EXPECT_EQ(device.preparedFrames(), 64);

    device.m_infoValid = false; // the device stopped answering: only the frame count changes
    device.prepareStreams(128);
    EXPECT_EQ(device.preparedFrames(), 128);
    // The stream keeps its old frame count although preparedFrames() has moved on.
    EXPECT_EQ(device.inputStream().frames(), 64);
}

TEST(AudioDevice, ReprepareUsesTheStreamsFrameCount) {
    KzFakeDevice device;
    device.run({1, 48000, 2, 24, 0, 0, 0}, 96);
    // The format changes after the streams were prepared; reprepareStreams takes no frame count
    // and has to find the 96 itself.
    device.m_info.inputChannels = 1;
    device.reprepareStreams();
    EXPECT_EQ(device.inputStream().frames(), 96); // from the input stream: there are no outputs
    EXPECT_EQ(device.inputStream().channels(), 1);
}

TEST(AudioDevice, SupportsOnlyTheFiveRatesItKnows) {
    KzFakeDevice device;
    DescriptorBlock& block = device.descriptors();
    block.configurationCount = 1;
    block.configurations[0].interfaceCount = 1;
    auto& itf = block.configurations[0].interfaces[0];
    itf.alternateSettingCount = 2;
    const uint32_t rates[] = {22050, 32000, 44100, 48000, 88200, 96000, 192000};
    // Setting 0 is a 2-channel input format and setting 1 a 4-channel output format: the top bit
    // of a USB endpoint address, set in 0x81, means towards the host.
    for (int s = 0; s < 2; ++s) {
        auto& setting = itf.alternateSettings[s];
        setting.format.bitResolution = 24;
        setting.format.channels = uint8_t(s == 0 ? 2 : 4);
        for (uint32_t r : rates)
            setting.format.rates[setting.format.rateCount++] = r;
        setting.endpointCount = 1;
        setting.endpoints[0] = {uint8_t(s == 0 ? 0x81 : 0x02), 0, 600, {}};
    }
    struct Case {
        DeviceInfo info;
        uint32_t rate;
        bool supported;
    } cases[] = {
        {{1, 48000, 2, 24, 4, 24, 0}, 22050, false}, // listed, yet not one of the driver's rates
        {{1, 48000, 2, 24, 4, 24, 0}, 32000, true},
        {{1, 48000, 2, 24, 4, 24, 0}, 96000, true},
        {{1, 48000, 2, 24, 4, 24, 0}, 192000, false},
        {{1, 48000, 2, 16, 4, 24, 0}, 44100, false}, // inputs decide: no 16-bit input format
        {{1, 48000, 0, 0, 4, 24, 0}, 88200, true},   // without inputs the outputs decide
        {{1, 48000, 0, 0, 2, 24, 0}, 88200, false},  // 2 outputs exist only as an input format
        {{1, 48000, 2, 24, 4, 24, 1}, 48000, false}, // configuration 1 does not exist
    };
    for (const Case& c : cases) {
        // The cases change what the fake device reports about itself; the descriptors stay the
        // same throughout.
        device.m_info = c.info;
        device.m_infoValid = true;
        EXPECT_EQ(device.supportsRate(c.rate), c.supported) << c.rate << " in " << c.info.inputChannels;
    }
    // Without a valid device format no rate is admitted, not even 48000, which the descriptors
    // list.
    device.m_infoValid = false;
    EXPECT_FALSE(device.supportsRate(48000));
}

} // namespace
