#pragma once

// The two loop shapes every conversion routine is built from. A cell type moves one sample:
//   static constexpr int DeviceBytes, HostBytes;
//   static void apply(uint8_t* device, uint8_t* host);                   // plain
//   static void apply(uint8_t* device, uint8_t* host, uint32_t noise);   // dithered
// Each cell writes one side only, and reads all its bytes before it writes any, so that the
// compiler can merge the byte accesses into wider ones.

#include "asio/kzconversion.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// One channel of a plain conversion; the parameters carry the no-overlap promise into the loop.
// Unrolled because the loop's own steps otherwise cost about as much as moving the sample.
template <class Cell>
inline void kzPlainChannel(uint8_t* __restrict device, uint8_t* __restrict host, int frames, size_t stride) {
#pragma GCC unroll 4
    for (; frames > 0; --frames) {
        Cell::apply(device, host);
        device += stride;
        host += Cell::HostBytes;
    }
}

// Without noise the order is free, so walk channel by channel: the host side is then sequential
// and the inner loop is two pointer increments around the cell.
template <class Cell> void kzRunPlain(const KzConversionJob& job) {
    const size_t stride = size_t(job.frameChannels) * Cell::DeviceBytes;
    uint8_t* const* host = job.host;
    for (int channel = 0, channels = job.channels; channel < channels; ++channel)
        kzPlainChannel<Cell>(job.device + size_t(channel) * Cell::DeviceBytes, host[channel], job.frames,
                             stride);
}

// The generator is copied into locals for the loop, so that it lives in registers and the byte
// stores cannot be taken to touch it.
// Slots past `channels` in each frame are stepped over without drawing noise.
template <class Cell>
inline void kzDitheredFrames(uint8_t* __restrict device, uint8_t* const* __restrict host, int channels,
                             size_t skipped, int frames, KzNoiseSource& source) {
    KzNoiseSource noise = source;
    for (size_t offset = 0, end = size_t(frames) * Cell::HostBytes; offset < end; offset += Cell::HostBytes) {
#pragma GCC unroll 4
        for (int slot = 0; slot < channels; ++slot, device += Cell::DeviceBytes)
            Cell::apply(device, host[slot] + offset, noise.step());
        device += skipped;
    }
    source = noise;
}

// Noise is drawn in processing order, frame by frame and slot by slot, so a dithered conversion
// walks the device side in order and visits the host buffers in turn.
template <class Cell> void kzRunDithered(const KzConversionJob& job) {
    size_t skipped = size_t(job.frameChannels - job.channels) * Cell::DeviceBytes;
    kzDitheredFrames<Cell>(job.device, job.host, job.channels, skipped, job.frames, *job.noise);
}

// Routines for one table cell, plain and dithered.
struct KzRoutinePair {
    KzConversionRoutine plain;
    KzConversionRoutine dithered;
};

template <class Plain> constexpr KzRoutinePair kzPlainOnly() {
    return {&kzRunPlain<Plain>, &kzRunPlain<Plain>};
}

template <class Plain, class Dithered> constexpr KzRoutinePair kzWithDither() {
    return {&kzRunPlain<Plain>, &kzRunDithered<Dithered>};
}

// Rows follow KzDeviceLayout up to Unsupported, columns host depths 16, 24, 32.
inline KzConversionRoutine kzPickRoutine(const KzRoutinePair (&table)[6][3], KzDeviceLayout layout,
                                         int hostBitDepth, bool dither) {
    int row = static_cast<int>(layout);
    if (row >= 6)
        return nullptr;
    int column = hostBitDepth == 16 ? 0 : hostBitDepth == 24 ? 1 : hostBitDepth == 32 ? 2 : -1;
    if (column < 0)
        return nullptr;
    const KzRoutinePair& pair = table[row][column];
    return dither ? pair.dithered : pair.plain;
}

// Values from bytes, least significant first, independent of the machine's byte order.
inline uint32_t kzLe16(uint8_t b0, uint8_t b1) {
    return uint32_t(b0) | uint32_t(b1) << 8;
}

inline uint32_t kzLe24(uint8_t b0, uint8_t b1, uint8_t b2) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16;
}

inline uint32_t kzLe32(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

inline uint32_t kzLe32(const uint8_t* p) {
    return kzLe32(p[0], p[1], p[2], p[3]);
}

// The byte of v at bit k.
inline uint8_t kzByte(uint32_t v, int k) {
    return uint8_t(v >> k);
}

// Size bytes at p as a little-endian value, and back. On a little-endian machine these are plain
// copies, which the compiler turns into one or two accesses instead of one per byte. Three bytes go
// as two and one: a three-byte copy would make the value addressable and cost a spill.
template <int Size> inline uint32_t kzLoad(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little && Size == 3) {
        uint16_t low;
        std::memcpy(&low, p, 2);
        return low | uint32_t(p[2]) << 16;
    } else if constexpr (std::endian::native == std::endian::little) {
        std::conditional_t<Size == 2, uint16_t, uint32_t> value;
        std::memcpy(&value, p, Size);
        return value;
    } else {
        uint32_t value = 0;
        for (int i = 0; i < Size; ++i)
            value |= uint32_t(p[i]) << (8 * i);
        return value;
    }
}

template <int Size> inline void kzStore(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little && Size == 3) {
        uint16_t low = uint16_t(v);
        std::memcpy(p, &low, 2);
        p[2] = kzByte(v, 16);
    } else if constexpr (std::endian::native == std::endian::little) {
        std::conditional_t<Size == 2, uint16_t, uint32_t> value = v;
        std::memcpy(p, &value, Size);
    } else {
        for (int i = 0; i < Size; ++i)
            p[i] = kzByte(v, 8 * i);
    }
}

inline void kzStore2(uint8_t* p, uint32_t v) {
    kzStore<2>(p, v);
}

inline void kzStore3(uint8_t* p, uint32_t v) {
    kzStore<3>(p, v);
}

inline void kzStore4(uint8_t* p, uint32_t v) {
    kzStore<4>(p, v);
}

template <int Device, int Host> struct KzCell {
    static constexpr int DeviceBytes = Device;
    static constexpr int HostBytes = Host;
};
