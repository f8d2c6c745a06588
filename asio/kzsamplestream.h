#pragma once

// One direction of a device's audio: interleaved frames in the device's sample layout, converted
// to and from the host's per-channel buffers. A device owns one input and one output stream, both
// over its scratch buffer (borrowed); a stream configured without memory owns its own.
//
// configure runs on host threads while the worker is stopped; toHost and fromHost run on the
// worker thread inside each buffer switch, allocate nothing and take no lock.

#include "asio/kznoisesource.h"

#include <cstdint>

class KzHostBuffer;
struct KzConversionJob;

enum class KzConvertResult : uint8_t {
    Ok,
    CountMismatch,     // buffer count differs from the stream's channel count
    NoBuffers,         // no buffer list given
    MissingData,       // a host buffer or the stream has no memory
    UnequalBuffers,    // host buffers differ in frame count or bit depth
    StreamTooShort,    // the stream holds fewer samples than the host buffers
    UnsupportedFormat, // no conversion between these bit depths
};

const char* kzDescribe(KzConvertResult);

class KzSampleStream {
public:
    KzSampleStream() = default;
    ~KzSampleStream();
    KzSampleStream(const KzSampleStream&) = delete;
    KzSampleStream& operator=(const KzSampleStream&) = delete;

    // Borrows data when given (it must hold frames × frameChannels samples and outlive the stream's
    // use of it), else allocates; zero-fills when clear is set. Returns whether the stream has memory.
    // A device frame holds frameChannels samples (the same as channels when 0) of which the first
    // channels are converted; the others travel as silence towards the device and are ignored
    // coming from it. Values out of range leave the stream empty rather than half-configured, so it
    // never keeps a pointer into a scratch buffer the caller is replacing. The noise source carries on.
    bool configure(uint8_t* data, int channels, int bitDepth, int frames, bool bigEndian, bool splitOrder,
                   bool clear, int frameChannels = 0);

    // Both directions take one buffer per channel, slot k from or to buffers[k], all with data and
    // of equal frames and bit depth. Dithering applies where bits are dropped and draws one noise
    // step per such sample.
    //
    // Device to host. On failure after the buffer list checks out, the host buffers are zeroed so
    // the host hears silence rather than an older buffer.
    KzConvertResult toHost(KzHostBuffer* const* buffers, int count, bool dither);
    // Host to device. On failure the stream is left untouched.
    KzConvertResult fromHost(const KzHostBuffer* const* buffers, int count, bool dither);

    uint8_t* data() const { return m_data; }
    bool isBorrowed() const { return m_borrowed; }
    uint8_t channels() const { return m_channels; }
    uint8_t frameChannels() const { return m_frameChannels; }
    uint8_t bitDepth() const { return m_bitDepth; }
    uint8_t bytesPerSample() const { return m_bytesPerSample; }
    int frames() const { return m_frames; }
    // frames × frameChannels × bytesPerSample: one host buffer's worth of device frames.
    int byteLength() const { return m_byteLength; }
    int capacity() const { return m_capacity; }
    bool bigEndian() const { return m_bigEndian; }
    bool splitOrder() const { return m_splitOrder; }
    const KzNoiseSource& noise() const { return m_noise; }

private:
    struct Checked;
    KzConvertResult check(const KzHostBuffer* const* buffers, int count, Checked&) const;
    KzConvertResult run(void (*routine)(const KzConversionJob&), int count, Checked&);
    void silenceUnconvertedSlots();
    void releaseData();

    uint8_t m_channels = 0;
    uint8_t m_frameChannels = 0;
    uint8_t m_bytesPerSample = 0;
    uint8_t m_bitDepth = 0;
    int m_frames = 0;
    int m_byteLength = 0;
    int m_capacity = 0;
    uint8_t m_bigEndian = 0;
    uint8_t m_splitOrder = 0;
    uint8_t* m_data = nullptr;
    bool m_borrowed = false;
    KzNoiseSource m_noise;
};
