#include "asio/kzsamplestream.h"

#include "asio/kzbytespersample.h"
#include "asio/kzconversion.h"
#include "asio/kzhostbuffer.h"

#include <cstring>
#include <limits>
#include <new>

// A stream has at most 255 channels, so one call's host pointers fit on the worker's stack.
static constexpr int MaxChannels = std::numeric_limits<uint8_t>::max();

// What the common checks of both directions hand on to the conversion.
struct KzSampleStream::Checked {
    uint8_t* host[MaxChannels];
    int frames = 0;
    int hostBitDepth = 0;
    bool complete = false; // every buffer exists and has data
};

const char* kzDescribe(KzConvertResult result) {
    switch (result) {
    case KzConvertResult::Ok:
        return "converted";
    case KzConvertResult::CountMismatch:
        return "host buffer count differs from the stream's channel count";
    case KzConvertResult::NoBuffers:
        return "no host buffer list";
    case KzConvertResult::MissingData:
        return "a host buffer or the stream has no memory";
    case KzConvertResult::UnequalBuffers:
        return "host buffers differ in frame count or bit depth";
    case KzConvertResult::StreamTooShort:
        return "stream is shorter than the host buffers";
    case KzConvertResult::UnsupportedFormat:
        return "no conversion between these bit depths";
    }
    return "unknown conversion result";
}

KzSampleStream::~KzSampleStream() {
    releaseData();
}

void KzSampleStream::releaseData() {
    if (!m_borrowed)
        delete[] m_data;
    m_data = nullptr;
    m_borrowed = false;
    m_channels = 0;
    m_frameChannels = 0;
    m_bytesPerSample = 0;
    m_bitDepth = 0;
    m_frames = 0;
    m_byteLength = 0;
    m_capacity = 0;
    m_bigEndian = 0;
    m_splitOrder = 0;
}

bool KzSampleStream::configure(uint8_t* data, int channels, int bitDepth, int frames, bool bigEndian,
                               bool splitOrder, bool clear, int frameChannels) {
    releaseData();
    if (frameChannels == 0)
        frameChannels = channels;
    if (channels < 0 || frameChannels < channels || frameChannels > MaxChannels || bitDepth < 0 ||
        bitDepth > 255 || frames < 0)
        return false;
    int bytesPerSample = kzBytesPerSample(bitDepth);
    int64_t byteLength = int64_t(frames) * frameChannels * bytesPerSample;
    if (byteLength > std::numeric_limits<int>::max())
        return false;

    m_channels = uint8_t(channels);
    m_frameChannels = uint8_t(frameChannels);
    m_bytesPerSample = uint8_t(bytesPerSample);
    m_bitDepth = uint8_t(bitDepth);
    m_frames = frames;
    m_byteLength = int(byteLength);
    m_capacity = int(byteLength);
    m_bigEndian = bigEndian;
    m_splitOrder = splitOrder;
    if (data) {
        m_data = data;
        m_borrowed = true;
    } else if (byteLength > 0) {
        m_data = new (std::nothrow) uint8_t[byteLength];
    }
    if (clear && m_data)
        std::memset(m_data, 0, m_byteLength);
    return m_data != nullptr;
}

// One pass over the list: every buffer must exist and have data, and all must match the first in
// frames and bit depth, since the loops step every buffer by the first one's frames and sample
// size. Gathers the data pointers on the way.
static KzConvertResult gatherBuffers(const KzHostBuffer* const* buffers, int count, uint8_t** host,
                                     int& frames, int& bitDepth) {
    frames = buffers[0] ? buffers[0]->frames() : 0;
    bitDepth = buffers[0] ? buffers[0]->bitDepth() : 0;
    bool unequal = false;
    for (int k = 0; k < count; ++k) {
        const KzHostBuffer* buffer = buffers[k];
        if (!buffer || !buffer->data())
            return KzConvertResult::MissingData;
        host[k] = buffer->data();
        unequal |= buffer->frames() != frames || buffer->bitDepth() != bitDepth;
    }
    return unequal ? KzConvertResult::UnequalBuffers : KzConvertResult::Ok;
}

KzConvertResult KzSampleStream::check(const KzHostBuffer* const* buffers, int count, Checked& checked) const {
    if (!buffers)
        return KzConvertResult::NoBuffers;
    if (count != m_channels)
        return KzConvertResult::CountMismatch;
    if (count == 0)
        return KzConvertResult::Ok;
    KzConvertResult gathered =
        gatherBuffers(buffers, count, checked.host, checked.frames, checked.hostBitDepth);
    if (gathered == KzConvertResult::MissingData)
        return gathered;
    // From here on every buffer has data, so the caller may silence them.
    checked.complete = true;
    if (gathered != KzConvertResult::Ok)
        return gathered;
    if (!m_data)
        return KzConvertResult::MissingData;
    int64_t total = int64_t(checked.frames) * m_frameChannels;
    if (m_byteLength < total * m_bytesPerSample)
        return KzConvertResult::StreamTooShort;
    return KzConvertResult::Ok;
}

// Runs the routine picked for this call over the gathered buffers.
KzConvertResult KzSampleStream::run(KzConversionRoutine routine, int count, Checked& checked) {
    if (!routine)
        return KzConvertResult::UnsupportedFormat;
    routine({m_data, checked.host, count, m_frameChannels, checked.frames, &m_noise});
    return KzConvertResult::Ok;
}

// The scratch also carries input: slots no host buffer fills would send it back to the device.
void KzSampleStream::silenceUnconvertedSlots() {
    if (!m_data)
        return;
    size_t frameBytes = size_t(m_frameChannels) * m_bytesPerSample;
    size_t converted = size_t(m_channels) * m_bytesPerSample;
    for (int f = 0; f < m_frames; ++f)
        std::memset(m_data + size_t(f) * frameBytes + converted, 0, frameBytes - converted);
}

KzConvertResult KzSampleStream::toHost(KzHostBuffer* const* buffers, int count, bool dither) {
    Checked checked;
    KzConvertResult result = check(buffers, count, checked);
    if (result == KzConvertResult::Ok && count > 0) {
        KzDeviceLayout layout = kzDeviceLayout(m_bitDepth, m_bigEndian, m_splitOrder);
        result = run(kzToHostRoutine(layout, checked.hostBitDepth, dither), count, checked);
    }
    for (int k = 0; result != KzConvertResult::Ok && checked.complete && k < count; ++k)
        std::memset(buffers[k]->data(), 0, buffers[k]->byteLength());
    return result;
}

KzConvertResult KzSampleStream::fromHost(const KzHostBuffer* const* buffers, int count, bool dither) {
    Checked checked;
    KzConvertResult result = check(buffers, count, checked);
    if (result == KzConvertResult::Ok && count > 0) {
        KzDeviceLayout layout = kzDeviceLayout(m_bitDepth, m_bigEndian, m_splitOrder);
        result = run(kzFromHostRoutine(layout, checked.hostBitDepth, dither), count, checked);
    }
    if (result == KzConvertResult::Ok && m_frameChannels > m_channels)
        silenceUnconvertedSlots();
    return result;
}
