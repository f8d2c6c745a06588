/*
 * Wraps Equalizer as a media graph filter: format negotiation admits only 16-bit stereo at the two
 * rates, prepare designs the filter for the agreed rate, and transform passes the sample buffers
 * through it.
 */
#include "sim/riaa/riaa_filter.h"

#include "platform/media/transformfilter.h"
#include "platform/riaa/riaa.h"
#include "sim/riaa/riaa_equalizer.h"

#include <atomic>

namespace riaa {

namespace {

using namespace platform;
using namespace platform::media;

std::atomic<long> g_live{0};

class RiaaFilter final : public TransformFilter {
public:
    RiaaFilter() : TransformFilter(CLSID_RiaaEqualizer) { g_live.fetch_add(1); }
    ~RiaaFilter() override { g_live.fetch_sub(1); }

protected:
    bool acceptInput(const WaveFormatEx& f) override {
        return f.channels == 2 && f.bitsPerSample == 16 &&
               (f.samplesPerSec == 44100 || f.samplesPerSec == 48000);
    }

    bool outputFormat(const WaveFormatEx& input, std::uint32_t index, WaveFormatEx* output) override {
        if (index > 0)
            return false;
        *output = input;
        return true;
    }

    void prepare(const WaveFormatEx& input, const WaveFormatEx&) override {
        m_eq.prepare(input.samplesPerSec);
    }

    void transform(const std::uint8_t* in, std::uint8_t* out, std::uint32_t frames) override {
        // The casts hold because acceptInput lets through nothing but two 16-bit channels, so a
        // frame is four bytes.
        m_eq.process(reinterpret_cast<const std::int16_t*>(in), reinterpret_cast<std::int16_t*>(out), frames);
    }

private:
    Equalizer m_eq;
};

} // namespace

platform::HRESULT createFilter(const platform::IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    auto* filter = new RiaaFilter;
    HRESULT result = filter->QueryInterface(iid, object);
    // Drops the reference held since creation: after a successful query the caller's is the one
    // left, after a failed one this destroys the filter.
    filter->Release();
    return result;
}

long liveObjects() {
    return g_live.load();
}

} // namespace riaa
