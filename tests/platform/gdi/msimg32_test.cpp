// The optional graphics library: there on the releases that ship it, a triangle's vertices carry
// their colours exactly and nothing outside the DC's clip is drawn, rectangles shade from one
// vertex to the other, blending mixes at the constant opacity, and a transparent copy leaves the
// destination where the source has the transparent colour.

#include "platform/gdi/msimg32.h"

#include "paint_fixture.h"
#include "tests/support/temp_machine.h"

using namespace paint_test;

namespace {

// A vertex holds 16 bits per channel, so the 8-bit value goes into the high byte: 200 becomes
// 0xC800.
TRIVERTEX vertex(int x, int y, ColorRef c) {
    return {x, y, std::uint16_t(redOf(c) << 8), std::uint16_t(greenOf(c) << 8), std::uint16_t(blueOf(c) << 8),
            0};
}

TEST(GraphicsLibrary, OnlyTheReleasesThatShipItHaveIt) {
    const struct {
        const char* os;
        bool present;
    } cases[] = {{"xp", true}, {"2000", true}, {"98", true}, {"me", true}, {"nt4", false}, {"95", false}};
    for (const auto& c : cases) {
        // loadGraphicsLibrary takes no release, so the machine has to exist before the call.
        arcus_test::TempMachine machine(OsVersion::named(c.os).value());
        GraphicsLibrary library = loadGraphicsLibrary();
        EXPECT_EQ(library.loaded(), c.present) << c.os;
        EXPECT_EQ(library.gradientFill != nullptr, c.present) << c.os;
        // Freeing must also work on a library that never loaded, as for nt4 and 95.
        freeGraphicsLibrary(library);
        EXPECT_FALSE(library.loaded());
    }
}

TEST(GraphicsLibrary, TrianglesAndRectanglesShadeBetweenTheirVertices) {
    arcus_test::TempMachine machine;
    GraphicsLibrary library = loadGraphicsLibrary();
    ASSERT_TRUE(library.loaded());
    MemoryDc mem(40, 30);
    TRIVERTEX v[3] = {vertex(0, 0, red), vertex(39, 0, blue), vertex(0, 29, green)};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    EXPECT_TRUE(library.gradientFill(mem.dc, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(mem.at(0, 0), red) << "a vertex's own pixel";
    // The hypotenuse runs from (39, 0) to (0, 29), so the bitmap's lower right half keeps its
    // white.
    EXPECT_EQ(mem.at(38, 29), white) << "beyond the hypotenuse";
    // Index 7 lies past the three vertices, and the call still reports success.
    GRADIENT_TRIANGLE missing{0, 1, 7};
    EXPECT_TRUE(library.gradientFill(mem.dc, v, 3, &missing, 1, GRADIENT_FILL_TRIANGLE));

    MemoryDc rect(10, 4);
    // The shade runs over x = 0 to 10, so column 5 is halfway: 200, 100 and 50 become 100, 50 and
    // 25.
    TRIVERTEX ends[2] = {vertex(0, 0, black), vertex(10, 4, rgb(200, 100, 50))};
    GRADIENT_RECT r{0, 1};
    EXPECT_TRUE(library.gradientFill(rect.dc, ends, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(rect.at(0, 3), black);
    EXPECT_EQ(rect.at(5, 0), rgb(100, 50, 25));
    EXPECT_EQ(rect.at(5, 0), rect.at(5, 3)) << "columns of one colour";
}

TEST(GraphicsLibrary, BlendingMixesAndTransparentCopiesLeaveTheKey) {
    arcus_test::TempMachine machine;
    GraphicsLibrary library = loadGraphicsLibrary();
    ASSERT_TRUE(library.loaded());
    MemoryDc source(4, 4), target(8, 8);
    GdiHandle brush = createSolidBrush(rgb(200, 0, 100));
    fillRect(source.dc, {0, 0, 4, 4}, brush);
    deleteObject(brush);
    setPixel(source.dc, 0, 0, rgb(255, 0, 255));
    // The constant opacity is 128 of 255, and the zero format means that the source pixels carry
    // no alpha of their own.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(library.alphaBlend(target.dc, 0, 0, 4, 4, source.dc, 0, 0, 4, 4, half));
    // The target starts white. Red is (25600 + 32385 + 127) / 255 = 227, and blue comes to 177 the
    // same way. Adding 127 before the division rounds to nearest. Pixel (1, 1) is read because (0,
    // 0) holds the key colour.
    EXPECT_EQ(target.at(1, 1),
              rgb((200 * 128 + 255 * 127 + 127) / 255, 127, (100 * 128 + 255 * 127 + 127) / 255));

    MemoryDc keyed(8, 8);
    // Each source pixel covers 2 x 2 here, so the key at (0, 0) spares (0, 0) to (1, 1), and (2,
    // 2) is the first pixel drawn from source (1, 1).
    EXPECT_TRUE(library.transparentBlt(keyed.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, rgb(255, 0, 255)));
    EXPECT_EQ(keyed.at(0, 0), white) << "the key's pixel, scaled to 2 x 2, left out";
    EXPECT_EQ(keyed.at(1, 1), white);
    EXPECT_EQ(keyed.at(2, 2), rgb(200, 0, 100));
    EXPECT_EQ(keyed.at(7, 7), rgb(200, 0, 100));
}

} // namespace
