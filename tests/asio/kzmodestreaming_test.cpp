// Every performance mode through the driver object and the simulated devices, with an ideal worker
// (idealworker.h): which devices, formats and buffer sizes stream, and whether the latency the
// host is told is the round trip it gets.

#include "asio/kzdriversettings.h"
#include "asio/kzperformance.h"
#include "sim/catalog/products.h"
#include "tests/asio/idealworker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using arcus_test::EngineTest;
using arcus_test::IdealRun;
using arcus_test::streamIdeally;

namespace {

constexpr uint32_t kRates[] = {32000, 44100, 48000, 88200, 96000};

struct CatalogueFormat {
    std::string product;
    int mode = 0;
    kzaudio::DeviceFormat format{};
};

bool offersRate(const sim::AudioFormat& f, uint32_t rate) {
    return f.continuous ? f.lowestRate <= rate && rate <= f.highestRate
                        : std::ranges::find(f.rates, rate) != f.rates.end();
}

std::vector<const sim::AudioFormat*> formatsAt(const sim::ConfigurationPlan& config, sim::Direction direction,
                                               uint32_t rate) {
    std::vector<const sim::AudioFormat*> found;
    for (const auto& stream : config.streams)
        if (stream.direction == direction)
            for (const auto& f : stream.formats)
                if (offersRate(f, rate))
                    found.push_back(&f);
    if (found.empty())
        found.push_back(nullptr); // this direction stays silent
    return found;
}

// Every format each product offers in each of its modes, at the rates the driver runs: every
// output format with every input format of a configuration at a rate both offer.
std::vector<CatalogueFormat> catalogueFormats() {
    std::vector<CatalogueFormat> all;
    for (const sim::Product& product : sim::productCatalogue()) {
        for (const sim::Personality& personality : product.personalities) {
            if (personality.isFirmwareUpdate())
                continue;
            for (size_t c = 0; c < personality.configurations.size(); ++c) {
                const auto& config = personality.configurations[c];
                for (uint32_t rate : kRates) {
                    for (const auto* out : formatsAt(config, sim::Direction::HostToDevice, rate)) {
                        for (const auto* in : formatsAt(config, sim::Direction::DeviceToHost, rate)) {
                            if (!out && !in)
                                continue;
                            kzaudio::DeviceFormat f{rate,
                                                    in ? in->channels : 0u,
                                                    in ? in->bitResolution : 0u,
                                                    out ? out->channels : 0u,
                                                    out ? out->bitResolution : 0u,
                                                    uint32_t(c)};
                            all.push_back({product.shortName, personality.mode, f});
                        }
                    }
                }
            }
        }
    }
    return all;
}

std::string describe(const CatalogueFormat& f) {
    const auto& d = f.format;
    return f.product + ":" + std::to_string(f.mode) + " configuration " +
           std::to_string(d.configurationIndex) + ", " + std::to_string(d.sampleRate) + " Hz, " +
           std::to_string(d.inputChannels) + "x" + std::to_string(d.inputBitDepth) + " in, " +
           std::to_string(d.outputChannels) + "x" + std::to_string(d.outputBitDepth) + " out";
}

// One device of a product in one of its modes, with one driver object that takes each format and
// performance mode in turn as a new object would.
class ModeStreaming : public EngineTest {
protected:
    void open(const std::string& product, int personality) {
        ASSERT_NE(plug(product.c_str(), personality), 0u);
        driver();
    }
    void use(const kzaudio::DeviceFormat& format, int mode) {
        driver().disposeBuffers();
        std::array<uint8_t, sizeof format> buffer{};
        std::memcpy(buffer.data(), &format, sizeof format);
        uint32_t returned = 0;
        ASSERT_EQ(simDevice().controlRequest(kzaudio::IOCTL_KZ_SET_FORMAT, buffer.data(),
                                             uint32_t(buffer.size()), 0, returned),
                  0u);
        KzEngineProbe::reinitialize(driver(), mode);
        applyPerformanceMode(mode, m_figures);
    }

    sim::SimDevice& simDevice() { return *sim::pluggedDevice(m_plugged.back()); }

    // Inputs first, then outputs, every reported channel.
    std::vector<ASIOBufferInfo> everyChannel() {
        int32_t inputs = 0, outputs = 0;
        driver().getChannels(&inputs, &outputs);
        std::vector<ASIOBufferInfo> infos;
        for (int32_t k = 0; k < inputs; ++k)
            infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
        for (int32_t k = 0; k < outputs; ++k)
            infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
        return infos;
    }

    struct Outcome {
        IdealRun run;
        int64_t roundTrip = -1; // frames from an output frame to its return; -1 without a loopback
        int32_t reported = 0;   // input and output latency together
    };

    // Streams the buffers made for m_infos (16-bit host samples) with one impulse on output 1 in
    // its third buffer, and looks for it on input 1.
    Outcome streamWithImpulse(int32_t frames, uint32_t ms, bool untilMissed = false) {
        kzaudio::DeviceInfo info = simDevice().info();
        const bool loopback = info.inputChannels > 0 && info.outputChannels > 0;
        const size_t inputs = size_t(std::ranges::count_if(m_infos, [](auto& i) { return i.isInput; }));
        const int64_t impulseAt = 2 * int64_t(frames);
        int64_t written = 0;
        std::vector<int16_t> heard;
        host().onSwitch = [&](int32_t half) {
            if (loopback) {
                const auto* in = static_cast<const int16_t*>(m_infos[0].buffers[half]);
                heard.insert(heard.end(), in, in + frames);
            }
            for (size_t k = inputs; k < m_infos.size(); ++k)
                std::memset(m_infos[k].buffers[half], 0, size_t(frames) * 2);
            if (impulseAt >= written && impulseAt < written + frames && inputs < m_infos.size())
                static_cast<int16_t*>(m_infos[inputs].buffers[half])[impulseAt - written] = 0x7FFF;
            written += frames;
        };
        Outcome outcome;
        outcome.run = streamIdeally(driver(), simDevice(), ms, untilMissed);
        host().onSwitch = nullptr;
        auto back = std::ranges::find_if(heard, [](int16_t v) { return v >= 0x4000; });
        if (back != heard.end())
            outcome.roundTrip = (back - heard.begin()) - impulseAt;
        int32_t input = 0, output = 0;
        driver().getLatencies(&input, &output);
        outcome.reported = input + output;
        return outcome;
    }
    int32_t startLevel() const { return m_figures.startOffset + m_figures.bufferSize; }
    // Long enough for the output to start and then play two dozen buffers.
    uint32_t runMs(uint32_t rate) const {
        return uint32_t((int64_t(startLevel()) + 26 * m_figures.bufferSize) * 1000 / rate) + 1;
    }

    KzPerformanceMode m_figures;
};

// Each mode at its own buffer size keeps up with the device clock, with nothing missed or lost.
TEST_F(ModeStreaming, EveryModeStreamsOnEveryDeviceAndFormatOfTheCatalogue) {
    std::vector<CatalogueFormat> formats = catalogueFormats();
    ASSERT_GT(formats.size(), 40u);
    for (size_t i = 0; i < formats.size(); ++i) {
        const CatalogueFormat& f = formats[i];
        if (i == 0 || f.product != formats[i - 1].product || f.mode != formats[i - 1].mode) {
            TearDown();
            m_asio = nullptr;
            m_plugged.clear();
            SetUp();
            open(f.product, f.mode);
            if (HasFatalFailure())
                return;
        }
        for (int mode = 1; mode <= 5; ++mode) {
            SCOPED_TRACE(describe(f) + ", performance mode " + std::to_string(mode));
            use(f.format, mode);
            if (HasFatalFailure())
                return;
            createBuffers();
            IdealRun run = streamIdeally(driver(), simDevice(), runMs(f.format.sampleRate));
            const int32_t b = m_figures.bufferSize;
            EXPECT_GE(run.switches, (run.deviceFrames - startLevel()) / b - 2);
            EXPECT_EQ(run.glitches, platform::StreamGlitches{});
            EXPECT_FALSE(run.discarded);
        }
    }
}

// An impulse on output 1 comes back on input 1 through the device's loopback as many frames later
// as the driver reports for input and output together, in every mode at every rate the interface
// runs in its ASIO mode.
TEST_F(ModeStreaming, TheReportedLatencyIsTheRoundTripInEveryModeAndRate) {
    const kzaudio::DeviceFormat formats[] = {{44100, 2, 24, 6, 24, 0},
                                             {48000, 2, 24, 6, 24, 0},
                                             {88200, 2, 24, 2, 24, 1},
                                             {96000, 2, 24, 2, 24, 1}};
    open("arcus12", 5);
    for (const auto& format : formats) {
        for (int mode = 1; mode <= 5; ++mode) {
            SCOPED_TRACE(std::to_string(format.sampleRate) + " Hz, performance mode " + std::to_string(mode));
            use(format, mode);
            if (HasFatalFailure())
                return;
            createBuffers();
            Outcome outcome = streamWithImpulse(m_figures.bufferSize, runMs(format.sampleRate) + 200);
            EXPECT_EQ(outcome.run.glitches, platform::StreamGlitches{});
            EXPECT_GE(outcome.roundTrip, 0) << "the impulse did not come back";
            EXPECT_NEAR(double(outcome.roundTrip), double(outcome.reported), 8.0);
        }
    }
}

// The sizes createBuffers takes in a mode, one range around the mode's own size, are those that
// stream whatever the phase between the device's transfers and the host's buffers: the smallest
// and the largest keep up with nothing missed, and with the round trip reported; one frame less,
// forced in, falls behind until output comes too late. One frame more misses output once the
// transfers fall on the phase it cannot take; at 44.1 kHz, whose transfers carry 44 and 45 frames
// by turns, some do so within seconds (`largerFails`). In the others that takes minutes, or never
// comes on a clock as exact as the simulation's, where a real device's drifts.
struct SizeCase {
    const char* product;
    int personality;
    kzaudio::DeviceFormat format;
    int mode;
    bool largerFails;
};

TEST_F(ModeStreaming, TakesExactlyTheBufferSizesThatStream) {
    const SizeCase cases[] = {
        {"arcus12", 5, {44100, 2, 24, 6, 24, 0}, 1, true},  {"arcus12", 5, {44100, 2, 24, 6, 24, 0}, 4, true},
        {"arcus12", 5, {48000, 2, 24, 6, 24, 0}, 5, false}, {"ten", 0, {48000, 10, 16, 10, 16, 0}, 5, false},
        {"arcus12", 2, {48000, 0, 0, 2, 24, 0}, 3, false},  {"arcus12", 1, {48000, 2, 24, 0, 0, 0}, 2, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.product) + ":" + std::to_string(c.personality) + ", performance mode " +
                     std::to_string(c.mode));
        TearDown();
        m_asio = nullptr;
        m_plugged.clear();
        SetUp();
        open(c.product, c.personality);
        use(c.format, c.mode);
        if (HasFatalFailure())
            return;
        auto takes = [&](int32_t frames) {
            std::vector<ASIOBufferInfo> infos = everyChannel();
            ASIOError error =
                driver().createBuffers(infos.data(), int32_t(infos.size()), frames, &host().callbacks);
            EXPECT_TRUE(error == ASE_OK || error == ASE_InvalidMode) << frames << ": " << error;
            driver().disposeBuffers();
            return error == ASE_OK;
        };
        const int32_t own = m_figures.bufferSize;
        ASSERT_TRUE(takes(own));
        int32_t low = 1, high = own; // the smallest taken is in [low, high]
        while (low < high) {
            int32_t mid = low + (high - low) / 2;
            takes(mid) ? high = mid : low = mid + 1;
        }
        const int32_t smallest = high;
        low = own, high = 1 << 17; // the largest taken is in [low, high)
        while (high - low > 1) {
            int32_t mid = low + (high - low) / 2;
            takes(mid) ? low = mid : high = mid;
        }
        const int32_t largest = low;
        for (int32_t k = 0; k <= 8; ++k)
            EXPECT_TRUE(takes(smallest + (largest - smallest) * k / 8));
        EXPECT_FALSE(takes(smallest - 1));
        EXPECT_FALSE(takes(largest + 1));

        const uint32_t rate = c.format.sampleRate;
        for (int32_t frames : {smallest - 1, smallest, largest, largest + 1}) {
            bool taken = frames == smallest || frames == largest;
            if (frames == largest + 1 && !c.largerFails)
                continue;
            SCOPED_TRACE(std::to_string(frames) + " frames");
            m_infos = everyChannel();
            ASSERT_EQ(KzEngineProbe::createBuffersOfAnySize(driver(), m_infos.data(), int32_t(m_infos.size()),
                                                            frames, &host().callbacks),
                      ASE_OK);
            uint32_t ms =
                taken ? uint32_t((int64_t(startLevel()) + 12 * frames) * 1000 / rate) + 100 : 120000;
            Outcome outcome = streamWithImpulse(frames, ms, !taken);
            const IdealRun& run = outcome.run;
            bool streams = run.glitches == platform::StreamGlitches{} && !run.discarded &&
                           run.switches >= (run.deviceFrames - startLevel()) / frames - 2;
            EXPECT_EQ(streams, taken) << run.switches << " switches over " << run.deviceFrames << " frames";
            if (taken) {
                EXPECT_TRUE(outcome.roundTrip >= 0 || c.format.inputChannels == 0 ||
                            c.format.outputChannels == 0);
                if (outcome.roundTrip >= 0) {
                    EXPECT_NEAR(double(outcome.roundTrip), double(outcome.reported), 8.0);
                }
            }
            driver().disposeBuffers();
        }
    }
}

} // namespace
