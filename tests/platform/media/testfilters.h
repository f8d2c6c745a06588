#pragma once

// Filters for the graph tests: a source with one output pin "Out" that offers one PCM format and
// passes on what the test pushes, and a sink with one input pin "In" that takes one PCM format and
// keeps what it receives.

#include "platform/media/filterbase.h"

#include <cstdint>
#include <vector>

namespace media_test {

using namespace platform;
using namespace platform::media;

inline constexpr Guid kTestFilterClass{0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

class TestSource final : public FilterBase {
public:
    explicit TestSource(WaveFormatEx format);
    bool checkType(const PinBase&, const MediaType& type) override;
    HRESULT pinType(const PinBase&, std::uint32_t index, MediaType* type) override;
    HRESULT push(const std::vector<std::uint8_t>& bytes) {
        return m_out.deliver(bytes.data(), std::uint32_t(bytes.size()));
    }
    IPin* out() { return &m_out; }

private:
    WaveFormatEx m_format;
    PinBase m_out{*this, PINDIR_OUTPUT, u"Out"};
};

class TestSink final : public FilterBase {
public:
    explicit TestSink(WaveFormatEx format);
    bool checkType(const PinBase&, const MediaType& type) override;
    HRESULT pinType(const PinBase&, std::uint32_t, MediaType*) override { return VFW_S_NO_MORE_ITEMS; }
    HRESULT receive(PinBase&, const std::uint8_t* data, std::uint32_t bytes) override;
    IPin* in() { return &m_in; }
    const std::vector<std::uint8_t>& received() const { return m_received; }

private:
    WaveFormatEx m_format;
    PinBase m_in{*this, PINDIR_INPUT, u"In"};
    std::vector<std::uint8_t> m_received;
};

} // namespace media_test
