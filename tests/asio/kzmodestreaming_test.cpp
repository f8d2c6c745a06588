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
            const int32_t b = m_figures.bufferSize;
            const int64_t impulseAt = 8 * b;
            int64_t written = 0;
            std::vector<int16_t> heard;
            heard.reserve(size_t(runMs(format.sampleRate)) * 100);
            host().onSwitch = [&](int32_t half) {
                const auto* in = static_cast<const int16_t*>(m_infos[0].buffers[half]);
                heard.insert(heard.end(), in, in + b);
                for (size_t k = 2; k < m_infos.size(); ++k)
                    std::memset(m_infos[k].buffers[half], 0, size_t(b) * 2);
                if (impulseAt >= written && impulseAt < written + b)
                    static_cast<int16_t*>(m_infos[2].buffers[half])[impulseAt - written] = 0x7FFF;
                written += b;
            };
            IdealRun run = streamIdeally(driver(), simDevice(), runMs(format.sampleRate) + 200);
            host().onSwitch = nullptr;
            EXPECT_EQ(run.glitches, platform::StreamGlitches{});
            auto back = std::ranges::find_if(heard, [](int16_t v) { return v >= 0x4000; });
            if (back == heard.end()) {
                ADD_FAILURE() << "the impulse did not come back";
                continue;
            }
            int32_t input = 0, output = 0;
            EXPECT_EQ(driver().getLatencies(&input, &output), ASE_OK);
            EXPECT_NEAR(double(back - heard.begin() - impulseAt), double(input + output), 8.0);
        }
    }
}

} // namespace
