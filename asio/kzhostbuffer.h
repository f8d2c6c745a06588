#pragma once

// One half of one host channel's double buffer: packed little-endian samples of 16, 24 or 32 bits.
// The driver object owns these, allocates them when the host creates its buffers and releases them
// when it disposes them; in between the worker thread reads and writes the samples, never the
// buffer itself.

#include "platform/base/error.h"

#include <cstdint>

class KzHostBuffer {
public:
    KzHostBuffer() = default;
    ~KzHostBuffer() { release(); }
    KzHostBuffer(const KzHostBuffer&) = delete;
    KzHostBuffer& operator=(const KzHostBuffer&) = delete;

    // Replaces any earlier data with frames zeroed samples of bitDepth bits (16, 24 or 32).
    platform::ErrorOr<void> allocate(int bitDepth, int frames);
    void release();

    uint8_t* data() const { return m_data; }
    uint8_t bitDepth() const { return m_bitDepth; }
    int frames() const { return m_frames; }
    int byteLength() const { return m_byteLength; }

private:
    uint8_t* m_data = nullptr;
    uint8_t m_bitDepth = 0;
    int m_frames = 0;
    int m_byteLength = 0;
};
