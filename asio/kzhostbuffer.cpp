/*
 * Allocates and frees the zeroed sample memory of one channel buffer; the size fields are set only
 * once the memory is there, so a failed allocate leaves the object empty.
 */
#include "asio/kzhostbuffer.h"

#include "asio/kzbytespersample.h"

#include <cstring>
#include <limits>
#include <new>

using platform::Error;
using platform::ErrorOr;

// Slack past the samples, so that a host reading a little beyond its buffer finds our memory.
static constexpr int SlackBytes = 128;

ErrorOr<void> KzHostBuffer::allocate(int bitDepth, int frames) {
    // Comes before the checks, so a refused call drops the earlier data too.
    release();
    if (bitDepth != 16 && bitDepth != 24 && bitDepth != 32)
        return Error("host buffer: bit depth must be 16, 24 or 32");
    if (frames <= 0)
        return Error("host buffer: frame count must be above 0");
    int bytesPerSample = kzBytesPerSample(bitDepth);
    // Dividing first keeps the sum below within int: at 4 bytes per sample the limit is
    // (2147483647 - 128) / 4 = 536870879 frames.
    if (frames > (std::numeric_limits<int>::max() - SlackBytes) / bytesPerSample)
        return Error("host buffer: frame count too large");

    int byteLength = frames * bytesPerSample;
    m_data = new (std::nothrow) uint8_t[byteLength + SlackBytes];
    if (!m_data)
        return Error("host buffer: out of memory");
    std::memset(m_data, 0, byteLength);
    m_bitDepth = static_cast<uint8_t>(bitDepth);
    m_frames = frames;
    m_byteLength = byteLength;
    return {};
}

void KzHostBuffer::release() {
    delete[] m_data;
    m_data = nullptr;
    m_bitDepth = 0;
    m_frames = 0;
    m_byteLength = 0;
}
