// Device to host: d = device bytes in stream order, h = host bytes (little-endian). Dithering adds
// noise below the bits kept and lets the sum wrap; there is no saturation.

#include "asio/kzconversionloop.h"

namespace {

using N = KzNoiseSource;

// 16-bit device.
struct L16H16 : KzCell<2, 2> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore2(h, kzLoad<2>(d)); }
};
// The template arguments are the bytes per sample on the device side and the host side. Widening
// shifts the value to the top, so the sign bit stays the highest bit: 0x8001 becomes 0x800100.
struct L16H24 : KzCell<2, 3> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore3(h, kzLoad<2>(d) << 8); }
};
struct L16H32 : KzCell<2, 4> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore4(h, kzLoad<2>(d) << 16); }
};

// 20-bit and 24-bit little-endian devices share one layout: the value in the upper bits of 3 bytes.
struct L24H16 : KzCell<3, 2> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore2(h, kzLoad<3>(d) >> 8); }
};
// The noise goes in before the shift, so it reaches the result only through a carry out of the
// dropped byte: 0x1234C0 plus 0x40 is 0x123500 and stores 0x1235, where the plain cell stores
// 0x1234.
struct L24H16Dither : KzCell<3, 2> {
    static void apply(const uint8_t* d, uint8_t* h, uint32_t noise) {
        kzStore2(h, (kzLoad<3>(d) + N::noise8(noise)) >> 8);
    }
};
struct L24H24 : KzCell<3, 3> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore3(h, kzLoad<3>(d)); }
};
struct L24H32 : KzCell<3, 4> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore4(h, kzLoad<3>(d) << 8); }
};

// 24-bit big-endian device.
struct B24H16 : KzCell<3, 2> {
    // The kzLe helpers take the lowest byte first, so big-endian bytes are passed in reverse.
    // Bytes 12 34 56 give 0x1234; d[2] is the part dropped.
    static void apply(const uint8_t* d, uint8_t* h) { kzStore2(h, kzLe16(d[1], d[0])); }
};
struct B24H16Dither : KzCell<3, 2> {
    static void apply(const uint8_t* d, uint8_t* h, uint32_t noise) {
        kzStore2(h, (kzLe24(d[2], d[1], d[0]) + N::noise8(noise)) >> 8);
    }
};
struct B24H24 : KzCell<3, 3> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore3(h, kzLe24(d[2], d[1], d[0])); }
};
// The 0 fills the lowest byte, which matches the shift by 8 in L24H32.
struct B24H32 : KzCell<3, 4> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore4(h, kzLe32(0, d[2], d[1], d[0])); }
};

// 24-bit split-order device: most significant, least significant, middle byte.
struct S24H16 : KzCell<3, 2> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore2(h, kzLe16(d[2], d[0])); }
};
// Unlike the plain cell this one needs d[1], the lowest byte, since the carry starts there and
// runs through d[2] into d[0].
struct S24H16Dither : KzCell<3, 2> {
    static void apply(const uint8_t* d, uint8_t* h, uint32_t noise) {
        kzStore2(h, (kzLe24(d[1], d[2], d[0]) + N::noise8(noise)) >> 8);
    }
};
struct S24H24 : KzCell<3, 3> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore3(h, kzLe24(d[1], d[2], d[0])); }
};
struct S24H32 : KzCell<3, 4> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore4(h, kzLe32(0, d[1], d[2], d[0])); }
};

// 32-bit device.
struct L32H16 : KzCell<4, 2> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore2(h, kzLe32(d) >> 16); }
};
// Sixteen bits are dropped here, hence noise16; L32H24Dither drops eight and uses noise8. Wrapping
// also carries small negative values up to zero: 0xFFFFC000 plus 0x4000 gives 0.
struct L32H16Dither : KzCell<4, 2> {
    static void apply(const uint8_t* d, uint8_t* h, uint32_t noise) {
        kzStore2(h, (kzLe32(d) + N::noise16(noise)) >> 16);
    }
};
struct L32H24 : KzCell<4, 3> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore3(h, kzLe32(d) >> 8); }
};
struct L32H24Dither : KzCell<4, 3> {
    static void apply(const uint8_t* d, uint8_t* h, uint32_t noise) {
        kzStore3(h, (kzLe32(d) + N::noise8(noise)) >> 8);
    }
};
struct L32H32 : KzCell<4, 4> {
    static void apply(const uint8_t* d, uint8_t* h) { kzStore4(h, kzLe32(d)); }
};

// Rows follow the order of KzDeviceLayout from Le16 to Le32, and columns are host depths 16, 24
// and 32. Le20 and Le24 have equal rows because they share the cells; Unsupported has no row. A
// new layout needs its row at the matching position.
constexpr KzRoutinePair ToHost[6][3] = {
    {kzPlainOnly<L16H16>(), kzPlainOnly<L16H24>(), kzPlainOnly<L16H32>()},
    {kzWithDither<L24H16, L24H16Dither>(), kzPlainOnly<L24H24>(), kzPlainOnly<L24H32>()},
    {kzWithDither<L24H16, L24H16Dither>(), kzPlainOnly<L24H24>(), kzPlainOnly<L24H32>()},
    {kzWithDither<B24H16, B24H16Dither>(), kzPlainOnly<B24H24>(), kzPlainOnly<B24H32>()},
    {kzWithDither<S24H16, S24H16Dither>(), kzPlainOnly<S24H24>(), kzPlainOnly<S24H32>()},
    {kzWithDither<L32H16, L32H16Dither>(), kzWithDither<L32H24, L32H24Dither>(), kzPlainOnly<L32H32>()},
};

} // namespace

// For example, Be24 to a 16-bit host with dither gives the B24H16Dither routine, while a 24-bit
// host gets B24H24 whether dither is set or not.
KzConversionRoutine kzToHostRoutine(KzDeviceLayout layout, int hostBitDepth, bool dither) {
    return kzPickRoutine(ToHost, layout, hostBitDepth, dither);
}
