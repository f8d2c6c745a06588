/*
 * Settles the PCM formats of the two pins and then pushes incoming bytes through the derived
 * filter's transform. The connected input's format decides what the output may carry. Each
 * connection caches its format, and the later of the two sizes the shared output block that
 * receive fills and delivers over and over.
 */
#include "platform/media/transformfilter.h"

#include <algorithm>

namespace platform::media {

TransformFilter::TransformFilter(const CLSID& clsid) : FilterBase(clsid) {
    addPin(m_input);
    addPin(m_output);
}

// Compares whole media types, so a type that differs in any field is refused even if its wave
// format matches.
bool TransformFilter::offersOutput(const WaveFormatEx& input, const MediaType& type) {
    WaveFormatEx candidate{};
    for (std::uint32_t i = 0; outputFormat(input, i, &candidate); ++i)
        if (pcmMediaType(candidate) == type)
            return true;
    return false;
}

bool TransformFilter::checkType(const PinBase& pin, const MediaType& type) {
    auto format = pcmFormatOf(type);
    if (!format)
        return false;
    // With the output already connected, a new input format must still be able to produce the
    // output's current type.
    if (&pin == &m_input)
        return acceptInput(*format) &&
               (!m_output.isConnected() || offersOutput(*format, m_output.connectionType()));
    if (!m_input.isConnected())
        return false;
    auto input = pcmFormatOf(m_input.connectionType());
    return input && offersOutput(*input, type);
}

HRESULT TransformFilter::pinType(const PinBase& pin, std::uint32_t index, MediaType* type) {
    if (&pin == &m_input || !m_input.isConnected())
        return VFW_S_NO_MORE_ITEMS;
    auto input = pcmFormatOf(m_input.connectionType());
    WaveFormatEx output{};
    if (!input || !outputFormat(*input, index, &output))
        return VFW_S_NO_MORE_ITEMS;
    *type = pcmMediaType(output);
    return S_OK;
}

// Both dereferences rely on a connection type that pcmFormatOf accepts, which checkType demands
// for either pin.
void TransformFilter::pinConnected(PinBase& pin) {
    if (&pin == &m_input)
        m_in = *pcmFormatOf(pin.connectionType());
    else
        m_out = *pcmFormatOf(pin.connectionType());
    if (m_input.isConnected() && m_output.isConnected())
        m_block.assign(std::size_t(kBlockFrames) * m_out.blockAlign, 0);
}

HRESULT TransformFilter::onRun() {
    if (!m_input.isConnected() || !m_output.isConnected())
        return VFW_E_NOT_CONNECTED;
    prepare(m_in, m_out);
    return S_OK;
}

HRESULT TransformFilter::receive(PinBase&, const std::uint8_t* data, std::uint32_t bytes) {
    if (m_in.blockAlign == 0 || m_block.empty())
        return VFW_E_NOT_CONNECTED;
    // Division drops a trailing partial frame: 10 bytes at 4 per frame make 2 frames.
    std::uint32_t frames = bytes / m_in.blockAlign;
    while (frames > 0) {
        // 2500 frames go out as 1024, 1024 and 452; a failed delivery abandons the rest.
        std::uint32_t n = std::min(frames, kBlockFrames);
        transform(data, m_block.data(), n);
        HRESULT result = m_output.deliver(m_block.data(), n * m_out.blockAlign);
        if (failed(result))
            return result;
        data += std::size_t(n) * m_in.blockAlign;
        frames -= n;
    }
    return S_OK;
}

} // namespace platform::media
