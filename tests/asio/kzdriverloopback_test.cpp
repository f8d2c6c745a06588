// Audio through the driver object and the simulated device's loopback, on the test clock, for every
// host resolution, device sample layout and dithering choice. What the device played and what the
// host heard are compared byte for byte with a reference conversion written from the conversion
// tables: one sample at a time, with its own noise source per direction.

#include "asio/kzdriversettings.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/kernel/audio_driver.h"
#include "sim/kernel/converter_delay.h"
#include "tests/asio/enginehost.h"

#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;
using arcus_test::EngineTest;

namespace {

enum class Order { Little, Big, Split };

struct DeviceLayout {
    const char* name;
    const char* product;
    int mode;
    std::optional<kzaudio::DeviceFormat> format; // set before the driver starts; else the default
    int bits;
    Order order;
    bool reordered; // eight outputs sent in the order 0 2 4 6 1 3 5 7
};

const DeviceLayout kLayouts[] = {
    {"16 bit", "arcus12", 4, std::nullopt, 16, Order::Little, false},
    {"20 bit", "wide", 0, std::nullopt, 20, Order::Little, false},
    {"24 bit", "arcus12", 3, std::nullopt, 24, Order::Little, false},
    {"24 bit big-endian", "bigendian", 0, std::nullopt, 24, Order::Big, false},
    {"24 bit split order", "splitorder", 0, kzaudio::DeviceFormat{96000, 1, 24, 1, 24, 0}, 24, Order::Split,
     false},
    {"32 bit", "wide", 0, kzaudio::DeviceFormat{48000, 2, 32, 2, 32, 0}, 32, Order::Little, false},
    {"8 outputs reordered", "short3", 0, std::nullopt, 24, Order::Little, true},
    {"first 8 of 10 channels", "ten", 0, std::nullopt, 16, Order::Little, false},
};

void PrintTo(const DeviceLayout& layout, std::ostream* os) {
    *os << layout.name;
}

// The dither noise, one step per dithered sample.
struct ReferenceNoise {
    uint32_t state = 0x123456;
    uint32_t accumulator = 0x123456;

    uint32_t next(int bits) {
        state <<= 1;
        if (state & (1u << 24))
            state ^= 0x1D872B;
        accumulator = (accumulator + state) & 0xFFFFFF;
        uint32_t noise16 = (accumulator >> 8) & 0xFFFF;
        return bits == 8 ? (accumulator >> 16) & 0xFF : bits == 12 ? noise16 & 0xFFF : noise16;
    }
};

int bytesOf(int bits) {
    return bits == 16 ? 2 : bits == 32 ? 4 : 3;
}

// Width of the noise added when bits are dropped; 0 where the tables convert plainly.
int outputNoiseBits(int hostBits, int deviceBits) {
    if (hostBits == 24)
        return deviceBits <= 20 ? 8 : 0;
    if (hostBits == 32)
        return deviceBits == 16 ? 16 : deviceBits == 20 ? 12 : deviceBits == 24 ? 8 : 0;
    return 0;
}

int inputNoiseBits(int deviceBits, int hostBits) {
    if (deviceBits == 32)
        return hostBits == 16 ? 16 : hostBits == 24 ? 8 : 0;
    return deviceBits != 16 && hostBits == 16 ? 8 : 0;
}

uint32_t littleEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void storeLittleEndian(uint32_t v, uint8_t* p, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Device bytes of a 24-bit sample in stream order from its little-endian bytes, and back.
void toDeviceOrder(Order order, uint8_t* b) {
    uint8_t le[3] = {b[0], b[1], b[2]};
    if (order == Order::Big)
        b[0] = le[2], b[1] = le[1], b[2] = le[0];
    else if (order == Order::Split)
        b[0] = le[2], b[1] = le[0], b[2] = le[1];
}

void toLittleEndian(Order order, uint8_t* b) {
    uint8_t d[3] = {b[0], b[1], b[2]};
    if (order == Order::Big)
        b[0] = d[2], b[1] = d[1], b[2] = d[0];
    else if (order == Order::Split)
        b[0] = d[1], b[1] = d[2], b[2] = d[0];
}

struct Conversion {
    int hostBits;
    int deviceBits;
    Order order;
    bool dither;
};

void hostToDevice(const Conversion& c, const uint8_t* host, uint8_t* device, ReferenceNoise& noise) {
    int hb = bytesOf(c.hostBits), db = bytesOf(c.deviceBits);
    uint32_t value = littleEndian(host, hb);
    int noiseBits = c.dither ? outputNoiseBits(c.hostBits, c.deviceBits) : 0;
    uint32_t sample = noiseBits ? (value + noise.next(noiseBits)) >> (8 * (hb - db))
                                : (value << (8 * (4 - hb))) >> (8 * (4 - db));
    storeLittleEndian(sample, device, db);
    if (db == 3)
        toDeviceOrder(c.order, device);
}

void deviceToHost(const Conversion& c, const uint8_t* device, uint8_t* host, ReferenceNoise& noise) {
    int hb = bytesOf(c.hostBits), db = bytesOf(c.deviceBits);
    uint8_t le[4] = {};
    std::memcpy(le, device, size_t(db));
    if (db == 3)
        toLittleEndian(c.order, le);
    uint32_t value = littleEndian(le, db);
    int noiseBits = c.dither ? inputNoiseBits(c.deviceBits, c.hostBits) : 0;
    uint32_t sample = noiseBits ? (value + noise.next(noiseBits)) >> (8 * (db - hb))
                                : (value << (8 * (4 - db))) >> (8 * (4 - hb));
    storeLittleEndian(sample, host, hb);
}

// Every byte of the host's samples varies; now and then a full-scale value makes a dithered sum wrap.
uint32_t hostSample(int channel, int64_t frame) {
    if (frame % 61 == 7)
        return channel & 1 ? 0x80000000u : 0x7FFFFFFFu;
    uint32_t x = uint32_t(frame) * 0x9E3779B1u + uint32_t(channel + 1) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    return x ^ (x >> 13);
}

class DriverLoopback : public EngineTest {
protected:
    static constexpr uint32_t kLatencyFrames = 7;
    static constexpr int kSwitches = 16;

    void runCase(const DeviceLayout& layout, int hostBits, bool dither);

    sim::SimDevice& simDevice() { return *sim::pluggedDevice(m_plugged.back()); }
};

void setFormat(sim::SimDevice& device, const kzaudio::DeviceFormat& format) {
    std::array<uint8_t, sizeof format> buffer{};
    std::memcpy(buffer.data(), &format, sizeof format);
    uint32_t returned = 0;
    ASSERT_EQ(device.controlRequest(kzaudio::IOCTL_KZ_SET_FORMAT, buffer.data(), sizeof format, 0, returned),
              0u);
}

void DriverLoopback::runCase(const DeviceLayout& layout, int hostBits, bool dither) {
    SCOPED_TRACE(::testing::Message()
                 << layout.name << ", host " << hostBits << " bits" << (dither ? ", dithered" : ""));
    KzRegistryKey settings(kSettingsKeyPath);
    ASSERT_TRUE(settings.writeDword("Resolution", uint32_t(hostBits)));
    ASSERT_TRUE(settings.writeDword("UseDithering", dither ? 1 : 0));
    ASSERT_NE(plug(layout.product, layout.mode), 0u);
    if (layout.format)
        setFormat(simDevice(), *layout.format);
    simDevice().engine().setCapture(true);
    simDevice().setLatencyFrames(kLatencyFrames);

    createBuffers();
    kzaudio::DeviceInfo info{};
    ASSERT_TRUE(current().getInfo(info));
    ASSERT_EQ(int(info.outputBitDepth), layout.bits);
    ASSERT_EQ(int(info.inputBitDepth), layout.bits);
    int32_t inputs = 0, outputs = 0, minimum = 0, maximum = 0, frames = 0, granularity = 0;
    driver().getChannels(&inputs, &outputs);
    driver().getBufferSize(&minimum, &maximum, &frames, &granularity);
    const int hb = bytesOf(hostBits), db = bytesOf(layout.bits);
    const int outFrameBytes = int(info.outputChannels) * db, inFrameBytes = int(info.inputChannels) * db;

    // The host fills its outputs with hostSample and keeps every input it is given.
    std::vector<std::vector<uint8_t>> heard(static_cast<size_t>(inputs));
    for (auto& h : heard)
        h.reserve(size_t(kSwitches + 4) * size_t(frames * hb));
    int64_t written = 0;
    host().onSwitch = [&](int32_t half) {
        for (int k = 0; k < inputs; ++k) {
            auto* data = static_cast<const uint8_t*>(m_infos[size_t(k)].buffers[half]);
            heard[size_t(k)].insert(heard[size_t(k)].end(), data, data + frames * hb);
        }
        for (int k = 0; k < outputs; ++k) {
            auto* data = static_cast<uint8_t*>(m_infos[size_t(inputs + k)].buffers[half]);
            for (int f = 0; f < frames; ++f)
                storeLittleEndian(hostSample(k, written + f) >> (8 * (4 - hb)), data + f * hb, hb);
        }
        written += frames;
    };

    ASSERT_EQ(driver().start(), ASE_OK);
    // The worker starts the device's streaming; the clock counts from there.
    for (int i = 0; i < 5000 && !simDevice().streaming(); ++i)
        platform::sleepMs(1);
    ASSERT_TRUE(simDevice().streaming());
    const kzaudio::StreamExchangeArea& area = current().exchangeArea();
    uint64_t elapsedMs = 0;
    while (host().switches.load() < kSwitches && elapsedMs < 2000) {
        TestClock::advance(1);
        ++elapsedMs;
        // Waits for the worker to take every whole buffer, so that the device never runs dry.
        for (int i = 0; i < 5000 && area.input.fill.load() >= uint32_t(frames * inFrameBytes); ++i)
            platform::sleepMs(1);
    }
    EXPECT_EQ(area.discardFlag.load(), 0) << "the device ran dry";
    driver().stop();
    host().onSwitch = nullptr;
    ASSERT_GE(host().switches.load(), kSwitches);

    // What the device played is what the host wrote, converted.
    const std::vector<uint8_t> played = simDevice().engine().captured();
    ASSERT_GE(played.size(), size_t(4 * frames * outFrameBytes));
    ASSERT_EQ(played.size() % size_t(outFrameBytes), 0u);
    static constexpr int kOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    Conversion c{hostBits, layout.bits, layout.order, dither};
    ReferenceNoise outNoise;
    std::vector<uint8_t> expected(static_cast<size_t>(outFrameBytes));
    for (size_t f = 0; f < played.size() / size_t(outFrameBytes); ++f) {
        for (int slot = 0; slot < int(info.outputChannels); ++slot) {
            int channel = layout.reordered ? kOrder[slot] : slot;
            if (channel >= outputs) {
                std::memset(expected.data() + slot * db, 0, size_t(db)); // no host channel behind it
                continue;
            }
            uint8_t sample[4];
            storeLittleEndian(hostSample(channel, int64_t(f)) >> (8 * (4 - hb)), sample, hb);
            hostToDevice(c, sample, expected.data() + slot * db, outNoise);
        }
        ASSERT_EQ(0, std::memcmp(played.data() + f * size_t(outFrameBytes), expected.data(), expected.size()))
            << "played frame " << f;
    }

    // The input is the played output after the hardware's delay and the loopback's latency, behind
    // silence until the device began to play: every frame the device clock ran that it did not
    // capture.
    const uint64_t clockFrames = elapsedMs * info.sampleRate / 1000;
    const uint64_t silent = kLatencyFrames + sim::converterDelayFrames(info.sampleRate) + clockFrames -
                            played.size() / size_t(outFrameBytes);
    ReferenceNoise inNoise;
    const size_t heardFrames = heard.empty() ? 0 : heard[0].size() / size_t(hb);
    ASSERT_LE(heardFrames, silent + played.size() / size_t(outFrameBytes));
    for (size_t f = 0; f < heardFrames; ++f) {
        for (int k = 0; k < inputs; ++k) {
            uint8_t want[4] = {};
            if (k < int(info.inputChannels)) {
                uint8_t device[4] = {};
                if (f >= silent)
                    std::memcpy(device, played.data() + (f - silent) * size_t(outFrameBytes) + size_t(k * db),
                                size_t(db));
                deviceToHost(c, device, want, inNoise);
            }
            ASSERT_EQ(0, std::memcmp(heard[size_t(k)].data() + f * size_t(hb), want, size_t(hb)))
                << "input " << k << " frame " << f;
        }
    }
    ASSERT_GT(heardFrames, silent) << "nothing came back through the loopback";
}

class DriverLoopbackLayout : public DriverLoopback, public ::testing::WithParamInterface<DeviceLayout> {};

TEST_P(DriverLoopbackLayout, EveryHostResolutionWithAndWithoutDither) {
    for (int hostBits : {16, 24, 32}) {
        for (bool dither : {false, true}) {
            runCase(GetParam(), hostBits, dither);
            if (HasFatalFailure())
                return;
            // A fresh driver object and device for the next case: the noise sources start again.
            TearDown();
            m_asio = nullptr;
            m_plugged.clear();
            SetUp();
        }
    }
}

std::string layoutName(const ::testing::TestParamInfo<DeviceLayout>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DriverLoopbackLayout, ::testing::ValuesIn(kLayouts), layoutName);

} // namespace
