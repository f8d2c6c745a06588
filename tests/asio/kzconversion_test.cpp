// Every cell of both conversion tables, plain and dithered, against a reference written straight
// from the tables: one small function per cell working on single samples, plus its own noise
// generator. The stream under test works on guarded memory over several channel and frame counts.

#include "asio/kzhostbuffer.h"
#include "asio/kzsamplestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Reference noise, written out independently of the driver's.
struct RefNoise {
    // Both start at 0x123456. The rig never seeds the stream's generator, so that one has to begin
    // at the same values by itself.
    uint32_t state = 0x123456;
    uint32_t accumulator = 0x123456;
    // A shift register whose successive values are summed. The first call doubles state to
    // 0x2468AC and returns 0x123456 + 0x2468AC = 0x369D02.
    uint32_t next() {
        state <<= 1;
        // The XOR leaves bit 24 set, and later shifts carry it up until it drops out of the 32
        // bits: the fourth call turns 0x1234560 into 0x13EC24B. State is never masked and
        // convertAndCheck compares it whole, so these high bits must agree too.
        if (state & 0x1000000)
            state ^= 0x1D872B;
        accumulator = (accumulator + state) & 0xFFFFFF;
        return accumulator;
    }
};

// Gives 0 to 255, less than one step of a result that loses its low byte. The first draw,
// 0x369D02, yields 0x36.
uint32_t n8(uint32_t a) {
    return (a >> 16) & 0xFF;
}
// Gives 0 to 4095, for 32 bits going down to 20; 0x369D02 yields 0x69D.
uint32_t n12(uint32_t a) {
    return (a >> 8) & 0xFFF;
}
// Gives 0 to 65535, for 32 bits going down to 16; 0x369D02 yields 0x369D.
uint32_t n16(uint32_t a) {
    return (a >> 8) & 0xFFFF;
}
// x0 is the lowest byte wherever it sits in memory; callers put the device's byte order right in
// the argument list. The sum stays below 2^24, so added noise cannot wrap the 32 bits, and a carry
// into bit 24 is simply not read back.
uint32_t le24(uint8_t x0, uint8_t x1, uint8_t x2) {
    return x0 + 256u * x1 + 65536u * x2;
}
// All 32 bits are in use here, so added noise can wrap: 0xFFFFFFFF + 0x369D becomes 0x369C, whose
// upper two bytes are 0. Read as signed, that is the step from -1 to 0. The reference does no
// clamping.
uint32_t i32(const uint8_t* x) {
    return x[0] + 256u * x[1] + 65536u * x[2] + 16777216u * x[3];
}
// k is a bit position, not a byte index: at(v, 16) is the third byte.
uint8_t at(uint32_t v, int k) {
    return (v >> k) & 0xFF;
}

// One sample: input bytes of the source side, output bytes of the other, the noise accumulator.
using Ref = void (*)(const uint8_t* in, uint8_t* out, uint32_t noise);

// The flags and bits go to the stream's configure(); bytes is the stride by which the rig finds a
// sample, and name just labels failures.
struct Layout {
    const char* name;
    int bits;
    bool bigEndian;
    bool splitOrder;
    int bytes;
};
constexpr Layout D16{"16", 16, false, false, 2};
// The plain cells move this exactly like 24LE. Only dithered cells fed by a 24 or 32 bit host tell
// the two apart.
constexpr Layout D20{"20", 20, false, false, 3};
constexpr Layout D24{"24LE", 24, false, false, 3};
constexpr Layout B24{"24BE", 24, true, false, 3};
// Both flags are set: the top byte comes first, then the low one, then the middle one.
constexpr Layout S24{"24split", 24, true, true, 3};
constexpr Layout D32{"32", 32, false, false, 4};

// Both functions write every byte of one output sample. Where dithered is null, convertAndCheck
// uses plain even for a dithered request and expects no noise to be drawn.
struct Cell {
    Layout device;
    int hostBits;
    Ref plain;
    Ref dithered; // null where no bits are dropped
};

// Holds for host depths 16, 24 and 32. The device side needs Layout::bytes, because 20 / 8 would
// give 2 for a sample of three bytes.
int hostBytes(int bits) {
    return bits / 8;
}

// Device to host: in = d0 d1 d2 d3, out = h0 h1 h2 h3.
const Cell ToHostCells[] = {
    {D16, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[0], h[1] = d[1]; }, nullptr},
    {D16, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = d[0], h[2] = d[1]; }, nullptr},
    {D16, 32, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = 0, h[2] = d[0], h[3] = d[1]; },
     nullptr},
    {D20, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[1], h[1] = d[2]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         // Noise goes in below the kept bits, so only its carry reaches the result: 0x0012F0 +
         // 0x36 = 0x001326, and the host gets 0x0013 where the plain cell gives 0x0012.
         uint32_t v = le24(d[0], d[1], d[2]) + n8(a);
         h[0] = at(v, 8), h[1] = at(v, 16);
     }},
    {D20, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[0], h[1] = d[1], h[2] = d[2]; }, nullptr},
    {D20, 32, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = d[0], h[2] = d[1], h[3] = d[2]; },
     nullptr},
    {D24, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[1], h[1] = d[2]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         uint32_t v = le24(d[0], d[1], d[2]) + n8(a);
         h[0] = at(v, 8), h[1] = at(v, 16);
     }},
    {D24, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[0], h[1] = d[1], h[2] = d[2]; }, nullptr},
    {D24, 32, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = d[0], h[2] = d[1], h[3] = d[2]; },
     nullptr},
    {B24, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[1], h[1] = d[0]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         uint32_t v = le24(d[2], d[1], d[0]) + n8(a);
         h[0] = at(v, 8), h[1] = at(v, 16);
     }},
    {B24, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[2], h[1] = d[1], h[2] = d[0]; }, nullptr},
    {B24, 32, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = d[2], h[2] = d[1], h[3] = d[0]; },
     nullptr},
    {S24, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[2], h[1] = d[0]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         // Split order stores top, low, middle, so the bytes 12 56 34 make 0x123456.
         uint32_t v = le24(d[1], d[2], d[0]) + n8(a);
         h[0] = at(v, 8), h[1] = at(v, 16);
     }},
    {S24, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[1], h[1] = d[2], h[2] = d[0]; }, nullptr},
    {S24, 32, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = 0, h[1] = d[1], h[2] = d[2], h[3] = d[0]; },
     nullptr},
    {D32, 16, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[2], h[1] = d[3]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         // Two bytes fall away, so the noise spans 16 bits. With n8, a carry could reach the kept
         // bits only if the second byte were already 0xFF.
         uint32_t v = i32(d) + n16(a);
         h[0] = at(v, 16), h[1] = at(v, 24);
     }},
    {D32, 24, [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[1], h[1] = d[2], h[2] = d[3]; },
     [](const uint8_t* d, uint8_t* h, uint32_t a) {
         // One byte falls away, hence n8; wider noise would disturb the lowest kept byte directly.
         uint32_t v = i32(d) + n8(a);
         h[0] = at(v, 8), h[1] = at(v, 16), h[2] = at(v, 24);
     }},
    {D32, 32,
     [](const uint8_t* d, uint8_t* h, uint32_t) { h[0] = d[0], h[1] = d[1], h[2] = d[2], h[3] = d[3]; },
     nullptr},
};

// Host to device: in = h0 h1 h2 h3, out = d0 d1 d2 d3.
const Cell FromHostCells[] = {
    {D16, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[0], d[1] = h[1]; }, nullptr},
    {D16, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[1], d[1] = h[2]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         uint32_t v = le24(h[0], h[1], h[2]) + n8(a);
         d[0] = at(v, 8), d[1] = at(v, 16);
     }},
    {D16, 32, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[2], d[1] = h[3]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         uint32_t v = i32(h) + n16(a);
         d[0] = at(v, 16), d[1] = at(v, 24);
     }},
    {D20, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = 0, d[1] = h[0], d[2] = h[1]; }, nullptr},
    {D20, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[0], d[1] = h[1], d[2] = h[2]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         // All three bytes of the sum go out, noise included: 0x000010 with noise 0x36 is sent as
         // 0x000046.
         uint32_t v = le24(h[0], h[1], h[2]) + n8(a);
         d[0] = at(v, 0), d[1] = at(v, 8), d[2] = at(v, 16);
     }},
    {D20, 32, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[1], d[1] = h[2], d[2] = h[3]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         // Twelve bits of noise for the twelve bits below a 20 bit sample. The low four bits of
         // d[0] are not cleared: 0xFFFFFFFF + 0x69D wraps to 0x69C, which leaves 0x06 in d[0].
         uint32_t v = i32(h) + n12(a);
         d[0] = at(v, 8), d[1] = at(v, 16), d[2] = at(v, 24);
     }},
    {D24, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = 0, d[1] = h[0], d[2] = h[1]; }, nullptr},
    {D24, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[0], d[1] = h[1], d[2] = h[2]; }, nullptr},
    {D24, 32, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[1], d[1] = h[2], d[2] = h[3]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         uint32_t v = i32(h) + n8(a);
         d[0] = at(v, 8), d[1] = at(v, 16), d[2] = at(v, 24);
     }},
    {B24, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[1], d[1] = h[0], d[2] = 0; }, nullptr},
    {B24, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[2], d[1] = h[1], d[2] = h[0]; }, nullptr},
    {B24, 32, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[3], d[1] = h[2], d[2] = h[1]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         // The noise is added in host order and the bytes are swapped afterwards, so that the
         // carry runs from low to high.
         uint32_t v = i32(h) + n8(a);
         d[0] = at(v, 24), d[1] = at(v, 16), d[2] = at(v, 8);
     }},
    {S24, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[1], d[1] = 0, d[2] = h[0]; }, nullptr},
    {S24, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[2], d[1] = h[0], d[2] = h[1]; }, nullptr},
    {S24, 32, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[3], d[1] = h[1], d[2] = h[2]; },
     [](const uint8_t* h, uint8_t* d, uint32_t a) {
         // For a sum of 0x12345678 the device gets 12 56 34.
         uint32_t v = i32(h) + n8(a);
         d[0] = at(v, 24), d[1] = at(v, 8), d[2] = at(v, 16);
     }},
    {D32, 16, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = 0, d[1] = 0, d[2] = h[0], d[3] = h[1]; },
     nullptr},
    {D32, 24, [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = 0, d[1] = h[0], d[2] = h[1], d[3] = h[2]; },
     nullptr},
    {D32, 32,
     [](const uint8_t* h, uint8_t* d, uint32_t) { d[0] = h[0], d[1] = h[1], d[2] = h[2], d[3] = h[3]; },
     nullptr},
};

constexpr uint8_t Guard = 0xA5;
// Marks the output before a conversion, so a byte the stream skips shows up as a mismatch unless
// 0xCD happens to be the expected value.
constexpr uint8_t Unwritten = 0xCD;
constexpr int GuardBytes = 16;
constexpr int Slack = 128; // what a host buffer holds past its samples

// Deterministic bytes; the first frame is all 0xFF so that every dithered cell carries.
struct ByteSource {
    // The product wraps modulo 2^32, which gives the low bits short periods; next() therefore
    // takes bits 16 to 23.
    uint32_t seed;
    uint8_t next() {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    }
};

// A stream over guarded borrowed memory and its host buffers with guarded slack.
class Rig {
public:
    // All memory starts as Guard; 24LE with 3 channels and 5 frames takes 16 + 45 + 16 = 77 bytes.
    // The stream works on m_memory's own storage, so the vector must not be resized after
    // configure().
    Rig(const Layout& device, int hostBits, int channels, int frames)
        : m_device(device), m_hostBits(hostBits), m_channels(channels), m_frames(frames),
          m_memory(2 * GuardBytes + size_t(channels) * frames * device.bytes, Guard) {
        EXPECT_TRUE(m_stream.configure(streamData(), channels, device.bits, frames, device.bigEndian,
                                       device.splitOrder, false));
        for (int c = 0; c < channels; ++c) {
            m_buffers.push_back(std::make_unique<KzHostBuffer>());
            EXPECT_TRUE(m_buffers.back()->allocate(hostBits, frames));
            // Writes past byteLength(), which relies on allocate() reserving at least Slack bytes
            // more.
            std::fill_n(m_buffers.back()->data() + m_buffers.back()->byteLength(), Slack, Guard);
            m_list.push_back(m_buffers.back().get());
        }
    }

    uint8_t* streamData() { return m_memory.data() + GuardBytes; }
    uint8_t* hostSample(int channel, int frame) {
        return m_list[channel]->data() + frame * hostBytes(m_hostBits);
    }
    // The stream interleaves channels within a frame, while the host side has one buffer per
    // channel. With 3 channels of 3 bytes, channel 2 of frame 1 starts at (1 * 3 + 2) * 3 = 15.
    uint8_t* deviceSample(int channel, int frame) {
        return streamData() + (size_t(frame) * m_channels + channel) * m_device.bytes;
    }

    // Has to run before each convertAndCheck: it writes new input and puts the output side back to
    // Unwritten, which wipes the results of the round before.
    void fillSource(bool toHost, ByteSource& bytes) {
        int size = toHost ? m_device.bytes : hostBytes(m_hostBits);
        for (int f = 0; f < m_frames; ++f) {
            for (int c = 0; c < m_channels; ++c) {
                uint8_t* in = toHost ? deviceSample(c, f) : hostSample(c, f);
                for (int i = 0; i < size; ++i)
                    in[i] = f == 0 ? 0xFF : bytes.next();
            }
        }
        if (!toHost)
            std::fill_n(streamData(), size_t(m_channels) * m_frames * m_device.bytes, Unwritten);
        for (int c = 0; toHost && c < m_channels; ++c)
            std::fill_n(m_list[c]->data(), m_list[c]->byteLength(), Unwritten);
    }

    // Converts through the stream and checks every output byte and every guard.
    void convertAndCheck(bool toHost, const Cell& cell, bool dither, RefNoise& noise) {
        Ref ref = dither && cell.dithered ? cell.dithered : cell.plain;
        int outBytes = toHost ? hostBytes(m_hostBits) : m_device.bytes;
        std::vector<std::vector<uint8_t>> expected(m_frames * m_channels);
        for (int f = 0; f < m_frames; ++f) {
            for (int c = 0; c < m_channels; ++c) {
                uint8_t* in = toHost ? deviceSample(c, f) : hostSample(c, f);
                std::vector<uint8_t>& out = expected[f * m_channels + c];
                out.assign(outBytes, Unwritten);
                // One draw per sample, frame by frame and by channel within a frame, and the
                // stream has to draw in that order: with 3 channels, channel 0 of frame 1 takes
                // the fourth value. A null dithered never equals ref, so such cells draw nothing.
                ref(in, out.data(), ref == cell.dithered ? noise.next() : 0);
            }
        }

        KzConvertResult result = toHost ? m_stream.toHost(m_list.data(), m_channels, dither)
                                        : m_stream.fromHost(m_list.data(), m_channels, dither);
        // ASSERT leaves only this function, which is why runTable asks for fatal failures after
        // each call.
        ASSERT_EQ(result, KzConvertResult::Ok) << kzDescribe(result);

        for (int f = 0; f < m_frames; ++f) {
            for (int c = 0; c < m_channels; ++c) {
                uint8_t* out = toHost ? hostSample(c, f) : deviceSample(c, f);
                for (int i = 0; i < outBytes; ++i)
                    ASSERT_EQ(out[i], expected[f * m_channels + c][i])
                        << "frame " << f << " channel " << c << " byte " << i;
            }
        }
        // i counts forward from the start of the memory and backward from its end, so one loop
        // covers both guards.
        for (int i = 0; i < GuardBytes; ++i) {
            ASSERT_EQ(m_memory[i], Guard) << "before the stream, byte " << i;
            ASSERT_EQ(m_memory[m_memory.size() - 1 - i], Guard) << "after the stream, byte " << i;
        }
        for (int c = 0; c < m_channels; ++c) {
            for (int i = 0; i < Slack; ++i)
                ASSERT_EQ(m_list[c]->data()[m_list[c]->byteLength() + i], Guard) << "channel " << c;
        }
        // Also compared for plain runs and cells without dither, where both values must still be
        // 0x123456: a stream that draws noise it does not use fails here.
        EXPECT_EQ(m_stream.noise().state(), noise.state);
        EXPECT_EQ(m_stream.noise().accumulator(), noise.accumulator);
    }

private:
    Layout m_device;
    int m_hostBits;
    int m_channels;
    int m_frames;
    std::vector<uint8_t> m_memory;
    KzSampleStream m_stream;
    std::vector<std::unique_ptr<KzHostBuffer>> m_buffers;
    std::vector<KzHostBuffer*> m_list;
};

struct Shape {
    int channels, frames;
};
// Each shape has at least two frames, because frame 0 is all 0xFF and varied bytes begin with
// frame 1.
constexpr Shape Shapes[] = {{1, 3}, {3, 5}, {8, 2}};

// The parameter binds only to an array of exactly 18 cells, six device layouts by three host
// depths, so adding or losing a row stops the build. Each cell goes through 2 dither settings x 3
// shapes x 2 rounds = 12 conversions.
void runTable(bool toHost, const Cell (&cells)[18]) {
    for (const Cell& cell : cells) {
        for (bool dither : {false, true}) {
            for (Shape shape : Shapes) {
                SCOPED_TRACE(testing::Message()
                             << "device " << cell.device.name << ", host " << cell.hostBits
                             << (dither ? ", dithered" : ", plain") << ", " << shape.channels
                             << " channels x " << shape.frames << " frames");
                // A new rig and new reference noise for each combination let both generators start
                // level.
                Rig rig(cell.device, cell.hostBits, shape.channels, shape.frames);
                RefNoise noise;
                ByteSource bytes{uint32_t(cell.hostBits * 131 + shape.channels)};
                // Two buffers in a row: the noise runs on from one call to the next.
                for (int round = 0; round < 2; ++round) {
                    // The byte source is not reseeded between rounds, so the second one converts
                    // different samples after frame 0.
                    rig.fillSource(toHost, bytes);
                    rig.convertAndCheck(toHost, cell, dither, noise);
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    }
}

} // namespace

TEST(KzSampleStreamConversion, DeviceToHostMatchesEveryCell) {
    runTable(true, ToHostCells);
}

TEST(KzSampleStreamConversion, HostToDeviceMatchesEveryCell) {
    runTable(false, FromHostCells);
}
