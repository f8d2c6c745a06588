/*
 * Holds each filter to one PCM format by comparing a proposed media type with the one built from
 * its own wave format, so pins of different formats need a converter between them.
 */
#include "tests/platform/media/testfilters.h"

namespace media_test {

TestSource::TestSource(WaveFormatEx format) : FilterBase(kTestFilterClass), m_format(format) {
    addPin(m_out);
}

bool TestSource::checkType(const PinBase&, const MediaType& type) {
    return type == pcmMediaType(m_format);
}

HRESULT TestSource::pinType(const PinBase&, std::uint32_t index, MediaType* type) {
    // Index 0 is the one type on offer, and the list ends after it.
    if (index > 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = pcmMediaType(m_format);
    return S_OK;
}

TestSink::TestSink(WaveFormatEx format) : FilterBase(kTestFilterClass), m_format(format) {
    addPin(m_in);
}

bool TestSink::checkType(const PinBase&, const MediaType& type) {
    return type == pcmMediaType(m_format);
}

HRESULT TestSink::receive(PinBase&, const std::uint8_t* data, std::uint32_t bytes) {
    m_received.insert(m_received.end(), data, data + bytes);
    return S_OK;
}

} // namespace media_test
