// The sample stream's configuration, the checks both directions share, and hand-picked samples
// whose results are known by heart.

#include "asio/kzhostbuffer.h"
#include "asio/kzsamplestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Converts between interleaved device bytes and one host buffer per channel, and checks the bytes,
// the result codes and the noise state. The configure tests settle who owns the memory and what a
// refused configuration leaves behind; the others run fromHost and toHost over small arrays that
// the stream borrows. Host buffers start out filled with the sentinel, which tells an untouched
// byte from silence, which is zero. The noise moves one step per dithered sample, so its state
// counts conversions. Where toHost silences the host buffers on a refusal, fromHost has to be
// tried first, while the sentinel is still there.
constexpr uint8_t Sentinel = 0x77;

// Host buffers of one half, filled with a sentinel, and the pointer list the stream takes.
struct HostBuffers {
    using Shape = std::vector<std::pair<int, int>>; // bit depth and frames of each buffer

    // Lets a test write the shape in braces: {{24, 8}, {24, 8}} is two buffers of 8 frames at 24
    // bits. The pairs are copied into a Shape so that the other constructor does the filling for
    // both.
    HostBuffers(std::initializer_list<std::pair<int, int>> depthsAndFrames)
        : HostBuffers(Shape(depthsAndFrames)) {}
    explicit HostBuffers(const Shape& depthsAndFrames) {
        for (auto [bits, frames] : depthsAndFrames) {
            buffers.push_back(std::make_unique<KzHostBuffer>());
            // EXPECT_TRUE, because ASSERT_TRUE returns from the function and cannot be used in a
            // constructor. A failed allocation is reported and the loop goes on.
            EXPECT_TRUE(buffers.back()->allocate(bits, frames));
            std::fill_n(buffers.back()->data(), buffers.back()->byteLength(), Sentinel);
            list.push_back(buffers.back().get());
        }
    }
    // Looks at the full byte length of the buffers, so one stray byte anywhere makes it false.
    // With no buffers it is true.
    bool allAre(uint8_t value) const {
        for (const auto& buffer : buffers) {
            if (!std::all_of(buffer->data(), buffer->data() + buffer->byteLength(),
                             [value](uint8_t b) { return b == value; }))
                return false;
        }
        return true;
    }
    int count() const { return int(list.size()); }

    std::vector<std::unique_ptr<KzHostBuffer>> buffers;
    // Points into the objects that buffers owns, in the same order, so entry k is channel k. The
    // objects sit behind unique_ptr and keep their addresses while the vector grows.
    std::vector<KzHostBuffer*> list;
};

bool allAre(const std::vector<uint8_t>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

} // namespace

TEST(KzSampleStreamConfigure, OwnsMemoryWhenGivenNone) {
    KzSampleStream stream;
    // A null pointer makes the stream allocate for itself, and the last flag asks for zeroed
    // memory. 2 channels of 3 bytes over 10 frames give the 60 bytes expected below.
    ASSERT_TRUE(stream.configure(nullptr, 2, 24, 10, false, false, true));
    EXPECT_FALSE(stream.isBorrowed());
    EXPECT_EQ(stream.channels(), 2);
    EXPECT_EQ(stream.bitDepth(), 24);
    EXPECT_EQ(stream.bytesPerSample(), 3);
    EXPECT_EQ(stream.frames(), 10);
    EXPECT_EQ(stream.byteLength(), 60);
    EXPECT_EQ(stream.capacity(), 60);
    EXPECT_TRUE(std::all_of(stream.data(), stream.data() + 60, [](uint8_t b) { return b == 0; }));

    // Reconfiguring frees the owned memory (the leak checker would see it otherwise).
    ASSERT_TRUE(stream.configure(nullptr, 1, 16, 4, false, false, false));
    EXPECT_EQ(stream.byteLength(), 8);
}

TEST(KzSampleStreamConfigure, BorrowsGivenMemoryAndClearsOnlyWhenAsked) {
    // The stream takes 2 channels * 2 bytes * 4 frames = 16 of these 20 bytes. The last 4 are a
    // guard: they must keep the sentinel even when clearing is asked for.
    std::vector<uint8_t> scratch(20, Sentinel);
    KzSampleStream stream;
    ASSERT_TRUE(stream.configure(scratch.data(), 2, 16, 4, true, false, false));
    EXPECT_TRUE(stream.isBorrowed());
    EXPECT_EQ(stream.data(), scratch.data());
    EXPECT_TRUE(stream.bigEndian());
    EXPECT_TRUE(allAre(scratch, Sentinel));

    ASSERT_TRUE(stream.configure(scratch.data(), 2, 16, 4, false, true, true));
    EXPECT_TRUE(stream.splitOrder());
    EXPECT_TRUE(std::all_of(scratch.begin(), scratch.begin() + 16, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(scratch.begin() + 16, scratch.end(), [](uint8_t b) { return b == Sentinel; }));
}

TEST(KzSampleStreamConfigure, ReportsWhenThereIsNoMemory) {
    std::vector<uint8_t> scratch(16);
    // One value is out of range in each of the first four rows. In the last, 255 channels and 32
    // bits are accepted sizes, but 255 * 4 * 0x7FFFFFFF bytes is about 2.2e12, far more than a
    // 32-bit length can hold.
    static constexpr struct {
        int channels, bits, frames;
    } Invalid[] = {{256, 16, 4}, {-1, 16, 4}, {2, 16, -1}, {2, 300, 4}, {255, 32, 0x7FFFFFFF}};
    for (auto [channels, bits, frames] : Invalid) {
        KzSampleStream stream;
        // A valid configuration has to come first: on a fresh stream the null pointer and the zero
        // counts below could simply be its initial state.
        ASSERT_TRUE(stream.configure(scratch.data(), 1, 16, 8, false, false, false));
        // Left empty rather than still pointing at the scratch the caller is about to replace.
        EXPECT_FALSE(stream.configure(scratch.data(), channels, bits, frames, false, false, true));
        EXPECT_EQ(stream.data(), nullptr);
        EXPECT_EQ(stream.channels(), 0);
        EXPECT_EQ(stream.byteLength(), 0);
    }

    KzSampleStream stream;
    // Zero frames need zero bytes, so there is nothing to allocate and the stream would end up
    // without a pointer. That counts as a failure.
    EXPECT_FALSE(stream.configure(nullptr, 2, 16, 0, false, false, true));
    EXPECT_EQ(stream.data(), nullptr);
    // Slots per device frame: 1 cannot hold the 2 channels, and 256 is refused just as 256
    // channels are.
    for (int frameChannels : {1, 256}) {
        EXPECT_FALSE(stream.configure(scratch.data(), 2, 16, 2, false, false, true, frameChannels));
        EXPECT_EQ(stream.data(), nullptr);
    }
}

// A device frame wider than the host's channels: the first slots are converted, the rest of each
// frame is stepped over coming in and silenced going out.
TEST(KzSampleStream, WideFramesConvertTheirFirstSlots) {
    std::vector<uint8_t> scratch(3 * 3 * 2, Sentinel); // 3 frames of 3 slots, 16 bits
    KzSampleStream stream;
    // The last argument sets 3 slots per device frame while the host has 2 channels. The byte
    // length counts the full frame: 3 slots * 2 bytes * 3 frames = 18.
    ASSERT_TRUE(stream.configure(scratch.data(), 2, 16, 3, false, false, false, 3));
    EXPECT_EQ(stream.frameChannels(), 3);
    EXPECT_EQ(stream.byteLength(), 18);
    HostBuffers out{{16, 3}, {16, 3}};
    // Channel 0 gets 0x10 to 0x15 and channel 1 gets 0x20 to 0x25, so a misplaced byte in the
    // result tells which channel and offset it came from.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 6; ++i)
            out.buffers[size_t(k)]->data()[i] = uint8_t(0x10 * (k + 1) + i);
    ASSERT_EQ(stream.fromHost(out.list.data(), 2, false), KzConvertResult::Ok);
    const std::vector<uint8_t> frames = {0x10, 0x11, 0x20, 0x21, 0,    0,    0x12, 0x13, 0x22,
                                         0x23, 0,    0,    0x14, 0x15, 0x24, 0x25, 0,    0};
    EXPECT_EQ(scratch, frames);

    for (int f = 0; f < 3; ++f)
        scratch[size_t(f) * 6 + 4] = scratch[size_t(f) * 6 + 5] = 0xEE; // what the host never hears
    HostBuffers in{{16, 3}, {16, 3}};
    // Reading the same frames back must return the bytes sent out. A 0xEE in a host buffer would
    // mean that the third slot was read as a channel.
    ASSERT_EQ(stream.toHost(in.list.data(), 2, false), KzConvertResult::Ok);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(std::vector<uint8_t>(in.buffers[size_t(k)]->data(), in.buffers[size_t(k)]->data() + 6),
                  std::vector<uint8_t>(out.buffers[size_t(k)]->data(), out.buffers[size_t(k)]->data() + 6));
}

// Dithered, the slots past the host's channels draw no noise and change nothing the host hears.
TEST(KzSampleStream, WideFramesDitherOnlyTheirFirstSlots) {
    // 2 channels * 3 frames draw 6 steps. If the third slot drew noise as well, the state would be
    // 9 steps on.
    KzNoiseSource sixSteps;
    for (int i = 0; i < 6; ++i)
        sixSteps.step();
    HostBuffers heard[2] = {HostBuffers{{16, 3}, {16, 3}}, HostBuffers{{16, 3}, {16, 3}}};
    // Two runs that differ in the third slot alone. Each has a new stream, so both start from the
    // same noise and their host bytes can be compared directly.
    for (uint8_t unheard : {uint8_t(0x00), uint8_t(0xEE)}) {
        std::vector<uint8_t> scratch(3 * 3 * 3, unheard); // 3 frames of 3 slots, 24 bits
        // A frame is 9 bytes here, 3 slots of 3. The first 6 belong to the host's channels and get
        // a varying pattern; the last 3 keep the unheard value.
        for (size_t i = 0; i < scratch.size(); ++i)
            if (i % 9 < 6)
                scratch[i] = uint8_t(i * 7 + 1);
        KzSampleStream stream;
        ASSERT_TRUE(stream.configure(scratch.data(), 2, 24, 3, false, false, false, 3));
        ASSERT_EQ(stream.toHost(heard[unheard ? 1 : 0].list.data(), 2, true), KzConvertResult::Ok);
        EXPECT_EQ(stream.noise().state(), sixSteps.state());
    }
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(0,
                  std::memcmp(heard[0].buffers[size_t(k)]->data(), heard[1].buffers[size_t(k)]->data(), 6));

    std::vector<uint8_t> scratch(3 * 3 * 2, Sentinel);
    KzSampleStream stream;
    ASSERT_TRUE(stream.configure(scratch.data(), 2, 16, 3, false, false, false, 3));
    HostBuffers out{{24, 3}, {24, 3}};
    // Going out, the spare slot must be exactly zero, not silence with dither added. The scratch
    // held the sentinel before, so zeros show that the slot was written.
    ASSERT_EQ(stream.fromHost(out.list.data(), 2, true), KzConvertResult::Ok);
    EXPECT_EQ(stream.noise().state(), sixSteps.state());
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(scratch[size_t(f) * 6 + 4] | scratch[size_t(f) * 6 + 5], 0) << "frame " << f;
}

TEST(KzSampleStream, KnownSamples) {
    // toHost picks the direction: in is then the device's bytes and out the host's, otherwise the
    // reverse.
    struct Spot {
        const char* what;
        int deviceBits;
        bool bigEndian, splitOrder;
        int hostBits;
        bool toHost, dither;
        std::vector<uint8_t> in, out;
    };
    // For 0x030201, plain big-endian stores 03 02 01, while split order stores the top byte first
    // and then the lower two in little-endian order, 03 01 02. In the wrapping case the dither
    // carries out of the dropped low half of 0x7FFFFFFF, so 0x7FFF becomes 0x8000, stored as 00
    // 80: the conversion does not clip.
    const Spot Spots[] = {
        {"24LE to host 16 keeps the upper bytes",
         24,
         false,
         false,
         16,
         true,
         false,
         {0x56, 0x34, 0x12},
         {0x34, 0x12}},
        {"host 32 maximum dithered to 16 wraps",
         16,
         false,
         false,
         32,
         false,
         true,
         {0xFF, 0xFF, 0xFF, 0x7F},
         {0x00, 0x80}},
        {"host 24 to big-endian", 24, true, false, 24, false, false, {0x01, 0x02, 0x03}, {0x03, 0x02, 0x01}},
        {"host 24 to split order", 24, true, true, 24, false, false, {0x01, 0x02, 0x03}, {0x03, 0x01, 0x02}},
        {"host 32 to device 32",
         32,
         false,
         false,
         32,
         false,
         false,
         {0x11, 0x22, 0x33, 0x44},
         {0x11, 0x22, 0x33, 0x44}},
        {"host 32 to device 32, dither drops nothing",
         32,
         false,
         false,
         32,
         false,
         true,
         {0x11, 0x22, 0x33, 0x44},
         {0x11, 0x22, 0x33, 0x44}},
        {"byte order flags do not apply at 16 bits",
         16,
         true,
         true,
         16,
         true,
         false,
         {0x34, 0x12},
         {0x34, 0x12}},
    };
    for (const Spot& spot : Spots) {
        SCOPED_TRACE(spot.what);
        // The stream works in place on this array: it is the source when converting to the host,
        // and otherwise a sentinel-filled target as long as the expected result.
        std::vector<uint8_t> device = spot.toHost ? spot.in : std::vector<uint8_t>(spot.out.size(), Sentinel);
        KzSampleStream stream;
        ASSERT_TRUE(
            stream.configure(device.data(), 1, spot.deviceBits, 1, spot.bigEndian, spot.splitOrder, false));
        HostBuffers host{{spot.hostBits, 1}};
        if (spot.toHost) {
            ASSERT_EQ(stream.toHost(host.list.data(), 1, spot.dither), KzConvertResult::Ok);
            EXPECT_EQ(std::vector<uint8_t>(host.list[0]->data(), host.list[0]->data() + spot.out.size()),
                      spot.out);
        } else {
            std::copy(spot.in.begin(), spot.in.end(), host.list[0]->data());
            ASSERT_EQ(stream.fromHost(host.list.data(), 1, spot.dither), KzConvertResult::Ok);
            EXPECT_EQ(device, spot.out);
        }
    }
}

// A 2-channel 16-bit stream over 8 frames of sentinel-filled scratch. 24-bit host buffers are
// dithered into it, so the noise shows whether anything was converted.
class KzSampleStreamChecks : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(stream.configure(scratch.data(), 2, 16, 8, false, false, false)); }

    // Proves a refusal by three signs: both sides keep the sentinel and the noise is still at its
    // seed. The last holds only as long as the test has made no successful dithered conversion
    // before.
    void expectNothingTouched(const HostBuffers& host) {
        EXPECT_TRUE(host.allAre(Sentinel));
        EXPECT_TRUE(allAre(scratch, Sentinel));
        EXPECT_EQ(stream.noise().state(), KzNoiseSource::Seed);
    }

    // Declared before the stream that borrows it, so it is destroyed after it.
    std::vector<uint8_t> scratch = std::vector<uint8_t>(2 * 8 * 2, Sentinel);
    KzSampleStream stream;
};

TEST_F(KzSampleStreamChecks, WrongCountConvertsNothing) {
    // One buffer too few and one too many for the stream's 2 channels.
    for (const HostBuffers::Shape& shape :
         {HostBuffers::Shape{{24, 8}}, HostBuffers::Shape{{24, 8}, {24, 8}, {24, 8}}}) {
        HostBuffers host(shape);
        EXPECT_EQ(stream.toHost(host.list.data(), host.count(), true), KzConvertResult::CountMismatch);
        EXPECT_EQ(stream.fromHost(host.list.data(), host.count(), true), KzConvertResult::CountMismatch);
        expectNothingTouched(host);
    }
}

TEST_F(KzSampleStreamChecks, MissingListOrDataConvertsNothing) {
    EXPECT_EQ(stream.toHost(nullptr, 2, true), KzConvertResult::NoBuffers);
    EXPECT_EQ(stream.fromHost(nullptr, 2, true), KzConvertResult::NoBuffers);

    HostBuffers host{{24, 8}, {24, 8}};
    KzHostBuffer empty;
    // The first buffer is good and the second is either unallocated or null. Since nothing may
    // change, the whole list has to be checked before the first channel is converted. Unlike later
    // refusals, toHost does not silence the good buffer here.
    for (KzHostBuffer* second : {&empty, static_cast<KzHostBuffer*>(nullptr)}) {
        KzHostBuffer* list[] = {host.list[0], second};
        EXPECT_EQ(stream.toHost(list, 2, true), KzConvertResult::MissingData);
        EXPECT_EQ(stream.fromHost(list, 2, true), KzConvertResult::MissingData);
        expectNothingTouched(host);
    }
}

TEST_F(KzSampleStreamChecks, ZeroChannelsSucceedAtOnce) {
    ASSERT_TRUE(stream.configure(scratch.data(), 0, 16, 8, false, false, false));
    // An array needs at least one element. It is null, so success shows that no entry was looked
    // at. A null list is still refused below, which puts that check ahead of the shortcut for zero
    // channels.
    KzHostBuffer* none[1] = {nullptr};
    EXPECT_EQ(stream.toHost(none, 0, true), KzConvertResult::Ok);
    EXPECT_EQ(stream.fromHost(none, 0, true), KzConvertResult::Ok);
    EXPECT_EQ(stream.toHost(nullptr, 0, true), KzConvertResult::NoBuffers);
}

TEST_F(KzSampleStreamChecks, ShortStreamSilencesInputAndLeavesOutputAlone) {
    // The host asks for 16 frames and the stream holds 8. Neither direction converts the 8 that
    // would fit.
    HostBuffers host{{24, 16}, {24, 16}};
    EXPECT_EQ(stream.fromHost(host.list.data(), 2, true), KzConvertResult::StreamTooShort);
    expectNothingTouched(host);

    EXPECT_EQ(stream.toHost(host.list.data(), 2, true), KzConvertResult::StreamTooShort);
    EXPECT_TRUE(host.allAre(0));
    EXPECT_TRUE(allAre(scratch, Sentinel));
}

TEST_F(KzSampleStreamChecks, UnequalBuffersAreRefused) {
    // A loop run by the first buffer's frames or sample size would overrun the others.
    for (const HostBuffers::Shape& shape :
         {HostBuffers::Shape{{24, 8}, {24, 4}}, HostBuffers::Shape{{24, 4}, {24, 8}},
          HostBuffers::Shape{{32, 8}, {16, 8}}}) {
        // The shapes cover a short second buffer, a short first one and differing depths. None has
        // more than the stream's 8 frames, so the refusal cannot come from the stream being too
        // short.
        HostBuffers host(shape);
        EXPECT_EQ(stream.fromHost(host.list.data(), 2, true), KzConvertResult::UnequalBuffers);
        expectNothingTouched(host);
        EXPECT_EQ(stream.toHost(host.list.data(), 2, true), KzConvertResult::UnequalBuffers);
        EXPECT_TRUE(host.allAre(0));
    }
}

TEST_F(KzSampleStreamChecks, UnknownDeviceDepthIsRefused) {
    // configure accepts 12 bits; the depth is not refused until a conversion is tried.
    ASSERT_TRUE(stream.configure(scratch.data(), 2, 12, 8, false, false, false));
    HostBuffers host{{24, 8}, {24, 8}};
    EXPECT_EQ(stream.fromHost(host.list.data(), 2, true), KzConvertResult::UnsupportedFormat);
    expectNothingTouched(host);
    EXPECT_EQ(stream.toHost(host.list.data(), 2, true), KzConvertResult::UnsupportedFormat);
    EXPECT_TRUE(host.allAre(0));
}

TEST_F(KzSampleStreamChecks, NoiseRunsOnAcrossReconfiguration) {
    HostBuffers host{{24, 8}, {24, 8}};
    ASSERT_EQ(stream.fromHost(host.list.data(), 2, true), KzConvertResult::Ok);
    KzNoiseSource expected;
    // 2 channels * 8 frames make 16 dithered samples.
    for (int i = 0; i < 16; ++i)
        expected.step();
    EXPECT_EQ(stream.noise().state(), expected.state());

    // This also moves the stream from borrowed to owned memory. The noise must carry on from where
    // it was instead of returning to the seed.
    ASSERT_TRUE(stream.configure(nullptr, 2, 16, 8, false, false, true));
    EXPECT_EQ(stream.noise().state(), expected.state());
    EXPECT_EQ(stream.noise().accumulator(), expected.accumulator());
}
