// Host to device: h = host bytes (little-endian), d = device bytes in stream order. Dithering adds
// noise below the bits kept and lets the sum wrap; there is no saturation.

#include "asio/kzconversionloop.h"

namespace {

using N = KzNoiseSource;

// 16-bit device.
struct H16L16 : KzCell<2, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[0], d[1] = h[1]; }
};
struct H24L16 : KzCell<2, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[1], d[1] = h[2]; }
};
struct H24L16Dither : KzCell<2, 3> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe24(h[0], h[1], h[2]) + N::noise8(noise);
        d[0] = uint8_t(v >> 8), d[1] = uint8_t(v >> 16);
    }
};
struct H32L16 : KzCell<2, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[2], d[1] = h[3]; }
};
struct H32L16Dither : KzCell<2, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise16(noise);
        d[0] = uint8_t(v >> 16), d[1] = uint8_t(v >> 24);
    }
};

// 20-bit and 24-bit little-endian devices: the value in the upper bits of 3 bytes. They differ
// only in how much noise goes in when dithering.
struct H16L24 : KzCell<3, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = 0, d[1] = h[0], d[2] = h[1]; }
};
struct H24L24 : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[0], d[1] = h[1], d[2] = h[2]; }
};
struct H24L20Dither : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe24(h[0], h[1], h[2]) + N::noise8(noise);
        d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
    }
};
struct H32L24 : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[1], d[1] = h[2], d[2] = h[3]; }
};
struct H32L20Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise12(noise);
        d[0] = uint8_t(v >> 8), d[1] = uint8_t(v >> 16), d[2] = uint8_t(v >> 24);
    }
};
struct H32L24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise8(noise);
        d[0] = uint8_t(v >> 8), d[1] = uint8_t(v >> 16), d[2] = uint8_t(v >> 24);
    }
};

// 24-bit big-endian device.
struct H16B24 : KzCell<3, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[1], d[1] = h[0], d[2] = 0; }
};
struct H24B24 : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[2], d[1] = h[1], d[2] = h[0]; }
};
struct H32B24 : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[3], d[1] = h[2], d[2] = h[1]; }
};
struct H32B24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise8(noise);
        d[0] = uint8_t(v >> 24), d[1] = uint8_t(v >> 16), d[2] = uint8_t(v >> 8);
    }
};

// 24-bit split-order device: most significant, least significant, middle byte.
struct H16S24 : KzCell<3, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[1], d[1] = 0, d[2] = h[0]; }
};
struct H24S24 : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[2], d[1] = h[0], d[2] = h[1]; }
};
struct H32S24 : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[3], d[1] = h[1], d[2] = h[2]; }
};
struct H32S24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise8(noise);
        d[0] = uint8_t(v >> 24), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
    }
};

// 32-bit device.
struct H16L32 : KzCell<4, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = 0, d[1] = 0, d[2] = h[0], d[3] = h[1]; }
};
struct H24L32 : KzCell<4, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = 0, d[1] = h[0], d[2] = h[1], d[3] = h[2]; }
};
struct H32L32 : KzCell<4, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { d[0] = h[0], d[1] = h[1], d[2] = h[2], d[3] = h[3]; }
};

constexpr KzRoutinePair FromHost[6][3] = {
    {kzPlainOnly<H16L16>(), kzWithDither<H24L16, H24L16Dither>(), kzWithDither<H32L16, H32L16Dither>()},
    {kzPlainOnly<H16L24>(), kzWithDither<H24L24, H24L20Dither>(), kzWithDither<H32L24, H32L20Dither>()},
    {kzPlainOnly<H16L24>(), kzPlainOnly<H24L24>(), kzWithDither<H32L24, H32L24Dither>()},
    {kzPlainOnly<H16B24>(), kzPlainOnly<H24B24>(), kzWithDither<H32B24, H32B24Dither>()},
    {kzPlainOnly<H16S24>(), kzPlainOnly<H24S24>(), kzWithDither<H32S24, H32S24Dither>()},
    {kzPlainOnly<H16L32>(), kzPlainOnly<H24L32>(), kzPlainOnly<H32L32>()},
};

} // namespace

KzConversionRoutine kzFromHostRoutine(KzDeviceLayout layout, int hostBitDepth, bool dither) {
    return kzPickRoutine(FromHost, layout, hostBitDepth, dither);
}
