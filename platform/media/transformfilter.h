#pragma once

// A filter with one PCM input pin "In" and one output pin "Out" that turns each block of frames it
// receives into a block of the output format and passes it on: the base of the graph's width
// converter and of outside audio filters. The output offers only what the derived filter makes of
// the connected input, so the input connects first.
//
// Threads: as FilterBase. prepare runs on the graph's thread when the filter starts running and
// may allocate; transform runs on the streaming thread, allocates nothing and takes no lock. The
// output block is allocated when the output connects.

#include "platform/media/filterbase.h"

#include <vector>

namespace platform::media {

class TransformFilter : public FilterBase {
public:
    // Frames handed to transform at most at once; longer input is cut into blocks.
    static constexpr std::uint32_t kBlockFrames = 1024;

    explicit TransformFilter(const CLSID& clsid);

    bool checkType(const PinBase& pin, const MediaType& type) override;
    HRESULT pinType(const PinBase& pin, std::uint32_t index, MediaType* type) override;
    void pinConnected(PinBase& pin) override;
    HRESULT receive(PinBase& pin, const std::uint8_t* data, std::uint32_t bytes) override;

protected:
    virtual bool acceptInput(const WaveFormatEx& input) = 0;
    // The output formats made of `input`, in order of preference; false past the last.
    virtual bool outputFormat(const WaveFormatEx& input, std::uint32_t index, WaveFormatEx* output) = 0;
    virtual void prepare(const WaveFormatEx& input, const WaveFormatEx& output) = 0;
    // `frames` frames (at most kBlockFrames) from `in` to `out`.
    virtual void transform(const std::uint8_t* in, std::uint8_t* out, std::uint32_t frames) = 0;

    HRESULT onRun() override;

    PinBase m_input{*this, PINDIR_INPUT, u"In"};
    PinBase m_output{*this, PINDIR_OUTPUT, u"Out"};

private:
    bool offersOutput(const WaveFormatEx& input, const MediaType& type);

    WaveFormatEx m_in{};
    WaveFormatEx m_out{};
    std::vector<std::uint8_t> m_block;
};

} // namespace platform::media
