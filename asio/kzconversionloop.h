#pragma once

// The two loop shapes every conversion routine is built from. A cell type moves one sample:
//   static constexpr int DeviceBytes, HostBytes;
//   static void apply(uint8_t* device, uint8_t* host);                   // plain
//   static void apply(uint8_t* device, uint8_t* host, uint32_t noise);   // dithered
// Each cell writes one side only; the loops do not care which.

#include "asio/kzconversion.h"

#include <cstddef>
#include <cstdint>

// Without noise the order is free, so walk channel by channel: the host side is then sequential
// and the inner loop is two pointer increments around the cell.
template <class Cell> void kzRunPlain(const KzConversionJob& job) {
    const size_t stride = size_t(job.channels) * Cell::DeviceBytes;
    for (int channel = 0; channel < job.channels; ++channel) {
        uint8_t* __restrict device = job.device + size_t(channel) * Cell::DeviceBytes;
        uint8_t* __restrict host = job.host[channel];
        for (int frame = job.frames; frame > 0; --frame) {
            Cell::apply(device, host);
            device += stride;
            host += Cell::HostBytes;
        }
    }
}

// Noise is drawn in processing order, frame by frame and slot by slot, so the dithered result does
// not depend on how the host lays out its channels. The generator lives in registers meanwhile.
template <class Cell> void kzRunDithered(const KzConversionJob& job) {
    KzNoiseSource noise = *job.noise;
    uint8_t* __restrict device = job.device;
    size_t offset = 0;
    for (int frame = 0; frame < job.frames; ++frame, offset += Cell::HostBytes) {
        for (int slot = 0; slot < job.channels; ++slot, device += Cell::DeviceBytes)
            Cell::apply(device, job.host[slot] + offset, noise.step());
    }
    *job.noise = noise;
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

// Little-endian values from bytes, independent of the machine's byte order.
inline uint32_t kzLe24(uint8_t b0, uint8_t b1, uint8_t b2) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16;
}

inline uint32_t kzLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

template <int Device, int Host> struct KzCell {
    static constexpr int DeviceBytes = Device;
    static constexpr int HostBytes = Host;
};
