// Host to device: h = host bytes (little-endian), d = device bytes in stream order. Dithering adds
// noise below the bits kept and lets the sum wrap; there is no saturation.

#include "asio/kzconversionloop.h"

namespace {

using N = KzNoiseSource;

// 16-bit device.
struct H16L16 : KzCell<2, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore2(d, kzLoad<2>(h)); }
};
// The low host byte is cut off, not rounded: 0x123456 is stored as 34 12.
struct H24L16 : KzCell<2, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore2(d, kzLoad<3>(h) >> 8); }
};
struct H24L16Dither : KzCell<2, 3> {
    // The noise goes in before the shift so that its carry can reach the kept bits: 0x1234C0 plus
    // a noise of 0x80 is 0x123540, which gives 0x1235. A carry out of bit 23 lands in bit 16 after
    // the shift, and kzStore2 drops it.
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        kzStore2(d, (kzLoad<3>(h) + N::noise8(noise)) >> 8);
    }
};
struct H32L16 : KzCell<2, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore2(d, kzLe32(h) >> 16); }
};
struct H32L16Dither : KzCell<2, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        // The sum is 32 bits wide, so a carry out of bit 31 is lost before the shift.
        kzStore2(d, (kzLe32(h) + N::noise16(noise)) >> 16);
    }
};

// 20-bit and 24-bit little-endian devices: the value in the upper bits of 3 bytes. They differ
// only in how much noise goes in when dithering.
struct H16L24 : KzCell<3, 2> {
    // The low byte is filled with zero: 0x1234 becomes 0x123400, stored as 00 34 12.
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLoad<2>(h) << 8); }
};
struct H24L24 : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLoad<3>(h)); }
};
struct H24L20Dither : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        // Nothing is shifted out or masked, so the device also receives the noisy bits under its
        // 20. kzStore3 ignores a carry past bit 23.
        kzStore3(d, kzLoad<3>(h) + N::noise8(noise));
    }
};
struct H32L24 : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe32(h) >> 8); }
};
struct H32L20Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        // Noise is added at 32-bit scale, so a noise of 0x800 moves the stored 24-bit value by 8.
        kzStore3(d, (kzLe32(h) + N::noise12(noise)) >> 8);
    }
};
struct H32L24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        kzStore3(d, (kzLe32(h) + N::noise8(noise)) >> 8);
    }
};

// 24-bit big-endian device.
struct H16B24 : KzCell<3, 2> {
    // kzLe24 puts its first argument in the lowest byte, which kzStore3 writes first, so the
    // arguments read in stream order: 0x1234 goes out as 12 34 00.
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[1], h[0], 0)); }
};
struct H24B24 : KzCell<3, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[2], h[1], h[0])); }
};
struct H32B24 : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[3], h[2], h[1])); }
};
struct H32B24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        // The sum needs the value in numeric order for carries to climb, so the bytes are
        // reordered only afterwards: 0x123456F0 plus 0x20 is 0x12345710, sent as 12 34 57.
        uint32_t v = kzLe32(h) + N::noise8(noise);
        kzStore3(d, kzLe24(kzByte(v, 24), kzByte(v, 16), kzByte(v, 8)));
    }
};

// 24-bit split-order device: most significant, least significant, middle byte.
struct H16S24 : KzCell<3, 2> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[1], 0, h[0])); }
};
struct H24S24 : KzCell<3, 3> {
    // For 0x123456 the host bytes are 56 34 12 and the device gets 12 56 34.
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[2], h[0], h[1])); }
};
struct H32S24 : KzCell<3, 4> {
    // h[0], the least significant host byte, is dropped, so 0x12345678 goes out as 12 56 34.
    static void apply(uint8_t* d, const uint8_t* h) { kzStore3(d, kzLe24(h[3], h[1], h[2])); }
};
struct H32S24Dither : KzCell<3, 4> {
    static void apply(uint8_t* d, const uint8_t* h, uint32_t noise) {
        uint32_t v = kzLe32(h) + N::noise8(noise);
        kzStore3(d, kzLe24(kzByte(v, 24), kzByte(v, 8), kzByte(v, 16)));
    }
};

// 32-bit device.
struct H16L32 : KzCell<4, 2> {
    // Shifting to the top keeps the sign in bit 31: 0x1234 becomes 0x12340000.
    static void apply(uint8_t* d, const uint8_t* h) { kzStore4(d, kzLoad<2>(h) << 16); }
};
struct H24L32 : KzCell<4, 3> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore4(d, kzLoad<3>(h) << 8); }
};
struct H32L32 : KzCell<4, 4> {
    static void apply(uint8_t* d, const uint8_t* h) { kzStore4(d, kzLe32(h)); }
};

// kzPickRoutine indexes this by layout number, so the rows must stay in enum order; a swapped row
// would still compile and send the wrong byte format. A plain-only entry holds the plain routine
// twice, so asking for dither there still yields a working routine.
constexpr KzRoutinePair FromHost[6][3] = {
    {kzPlainOnly<H16L16>(), kzWithDither<H24L16, H24L16Dither>(), kzWithDither<H32L16, H32L16Dither>()},
    {kzPlainOnly<H16L24>(), kzWithDither<H24L24, H24L20Dither>(), kzWithDither<H32L24, H32L20Dither>()},
    {kzPlainOnly<H16L24>(), kzPlainOnly<H24L24>(), kzWithDither<H32L24, H32L24Dither>()},
    {kzPlainOnly<H16B24>(), kzPlainOnly<H24B24>(), kzWithDither<H32B24, H32B24Dither>()},
    {kzPlainOnly<H16S24>(), kzPlainOnly<H24S24>(), kzWithDither<H32S24, H32S24Dither>()},
    {kzPlainOnly<H16L32>(), kzPlainOnly<H24L32>(), kzPlainOnly<H32L32>()},
};

} // namespace

// The result is null for a host depth other than 16, 24 or 32 and for a layout past the last row,
// so test it before calling.
KzConversionRoutine kzFromHostRoutine(KzDeviceLayout layout, int hostBitDepth, bool dither) {
    return kzPickRoutine(FromHost, layout, hostBitDepth, dither);
}
