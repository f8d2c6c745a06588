// Copies between DCs: the raster operations combine source and destination, and copies into and
// out of a monochrome bitmap convert as the system converts them, which is what a transparent
// copy through a mask is made of.

#include "paint_fixture.h"

using namespace paint_test;

namespace {

void fill(DcHandle dc, const Rect& r, ColorRef color) {
    GdiHandle brush = createSolidBrush(color);
    fillRect(dc, r, brush);
    deleteObject(brush);
}

TEST(BitBlt, RasterOperationsCombineWithTheDestination) {
    const struct {
        std::uint32_t rop;
        // AND, OR and XOR work on each channel. With 0x3C in the target, SRCAND gives (0x0C, 0x30,
        // 0x30), SRCPAINT (0x3F, 0xFC, 0x3F) and SRCINVERT (0x33, 0xCC, 0x0F), so no two
        // operations share a result.
        ColorRef expected;
    } cases[] = {{SRCCOPY, rgb(0x0F, 0xF0, 0x33)},
                 {SRCAND, rgb(0x0F & 0x3C, 0xF0 & 0x3C, 0x33 & 0x3C)},
                 {SRCPAINT, rgb(0x0F | 0x3C, 0xF0 | 0x3C, 0x33 | 0x3C)},
                 {SRCINVERT, rgb(0x0F ^ 0x3C, 0xF0 ^ 0x3C, 0x33 ^ 0x3C)}};
    for (const auto& c : cases) {
        MemoryDc source(4, 4), target(4, 4);
        fill(source.dc, {0, 0, 4, 4}, rgb(0x0F, 0xF0, 0x33));
        fill(target.dc, {0, 0, 4, 4}, rgb(0x3C, 0x3C, 0x3C));
        // The copy covers pixels 1 and 2 in each direction and leaves a border one pixel wide.
        // Both bitmaps are made anew for each case, since the copy changes the target.
        EXPECT_TRUE(bitBlt(target.dc, 1, 1, 2, 2, source.dc, 0, 0, c.rop));
        EXPECT_EQ(target.at(1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(target.at(0, 0), rgb(0x3C, 0x3C, 0x3C)) << "outside the copy";
    }
    MemoryDc a(2, 2), b(2, 2);
    EXPECT_FALSE(bitBlt(a.dc, 0, 0, 1, 1, b.dc, 0, 0, 0x00330008)) << "an operation not known";
}

TEST(BitBlt, MonochromeMasksTakeTheBackgroundAsWhiteAndGiveBackTextAndBackground) {
    MemoryDc source(3, 1);
    setPixel(source.dc, 0, 0, red);
    setPixel(source.dc, 1, 0, blue);
    setPixel(source.dc, 2, 0, black);
    GdiHandle mono = createBitmap(3, 1, 1);
    BitmapInfo info;
    ASSERT_TRUE(getObject(mono, info));
    EXPECT_EQ(info.bitsPerPixel, 1);
    DcHandle maskDc = createCompatibleDc();
    selectObject(maskDc, mono);
    // Going to one bit per pixel, the source DC's background colour decides which pixels turn
    // white, so it must be set before the copy. Here only the blue pixel matches.
    setBkColor(source.dc, blue);
    bitBlt(maskDc, 0, 0, 3, 1, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(getPixel(maskDc, 0, 0), black);
    EXPECT_EQ(getPixel(maskDc, 1, 0), white) << "the source's background colour";
    EXPECT_EQ(getPixel(maskDc, 2, 0), black);

    MemoryDc target(3, 1);
    // Going back to colour, the destination DC's colours count instead. The mask's black, white,
    // black becomes green, red, green.
    setTextColor(target.dc, green);
    setBkColor(target.dc, red);
    bitBlt(target.dc, 0, 0, 3, 1, maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), green) << "black becomes the text colour";
    EXPECT_EQ(target.at(1, 0), red) << "white becomes the background colour";
    deleteDc(maskDc);
    deleteObject(mono);
    EXPECT_EQ(createBitmap(2, 2, 8), nullptr);
}

} // namespace
