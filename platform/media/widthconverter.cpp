/*
 * Converts little-endian PCM samples between 16 and 24 bits, leaving channels and rate alone. The
 * input width alone fixes the direction: it selects the one output format offered, and prepare
 * stores it for the sample loops in transform.
 */
#include "platform/media/widthconverter.h"

#include "platform/media/transformfilter.h"

#include <algorithm>

namespace platform::media {

namespace {

class WidthConverter final : public TransformFilter {
public:
    WidthConverter() : TransformFilter(CLSID_PcmWidthConverter) {}

protected:
    bool acceptInput(const WaveFormatEx& input) override {
        return input.bitsPerSample == 16 || input.bitsPerSample == 24;
    }

    bool outputFormat(const WaveFormatEx& input, std::uint32_t index, WaveFormatEx* output) override {
        if (index > 0)
            return false;
        *output = pcmWaveFormat(input.channels, input.bitsPerSample == 16 ? 24 : 16, input.samplesPerSec);
        return true;
    }

    void prepare(const WaveFormatEx& input, const WaveFormatEx&) override {
        m_samplesPerFrame = input.channels;
        m_widen = input.bitsPerSample == 16;
    }

    void transform(const std::uint8_t* in, std::uint8_t* out, std::uint32_t frames) override {
        std::uint32_t samples = frames * m_samplesPerFrame;
        if (m_widen) {
            for (std::uint32_t i = 0; i < samples; ++i, in += 2, out += 3) {
                // The old bytes become the upper two: 0x1234, stored as 34 12, turns into 00 34
                // 12, which is 0x123400.
                out[0] = 0;
                out[1] = in[0];
                out[2] = in[1];
            }
            return;
        }
        for (std::uint32_t i = 0; i < samples; ++i, in += 3, out += 2) {
            // Placing the sample in the top 24 bits puts its sign in bit 31, so the shift back
            // extends it: 00 00 80 becomes -8388608.
            std::int32_t v = std::int32_t(std::uint32_t(in[0]) << 8 | std::uint32_t(in[1]) << 16 |
                                          std::uint32_t(in[2]) << 24) >>
                             8;
            // Adding 128, half an output step, rounds to nearest. The clamp is needed at the top:
            // 8388607 would round to 32768, one past the range.
            std::int32_t rounded = std::clamp((v + 128) >> 8, -32768, 32767);
            out[0] = std::uint8_t(rounded & 0xFF);
            out[1] = std::uint8_t((rounded >> 8) & 0xFF);
        }
    }

private:
    std::uint32_t m_samplesPerFrame = 0;
    bool m_widen = true;
};

} // namespace

HRESULT createWidthConverter(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    auto* converter = new WidthConverter;
    HRESULT result = converter->QueryInterface(iid, object);
    // Drops the creation reference, leaving the caller's as the only one; if the query failed,
    // nothing keeps the converter.
    converter->Release();
    return result;
}

} // namespace platform::media
