/*
 * Checks which pixels the drawing calls change, mostly on a white MemoryDc bitmap with a pen and a
 * brush held by Selected guards. A table covers the basic shapes, one drawing per row, by probing
 * pixels on both sides of their edges. Further tests cover fill modes, null tools, clipping,
 * unusual boxes and bad handles, and the last ones draw on a Surface through a DC with an origin
 * and a clip. A guard has to be declared after its MemoryDc, so that it is destroyed first and
 * restores the old object while the DC still exists.
 */
#include "paint_fixture.h"

#include <functional>

using namespace paint_test;

namespace {

// One table row: `draw` runs on a fresh bitmap with a red pen and a green brush, then each listed
// point is read back and compared.
struct PixelCase {
    const char* what;
    std::function<void(DcHandle)> draw;
    std::vector<std::pair<Point, ColorRef>> expected;
};

// Sets the current position first, so the result does not depend on where an earlier call left it.
void line(DcHandle dc, Point from, Point to) {
    moveTo(dc, from.x, from.y);
    lineTo(dc, to.x, to.y);
}

// A five-pointed star drawn as one self-crossing path around (50, 50).
const std::vector<Point> pentagram = {{50, 10}, {74, 82}, {12, 36}, {88, 36}, {26, 82}};

// Probed points have to lie inside the 100 by 50 bitmap used below, as a read outside it gives
// CLR_INVALID and not white. The round shapes use boxes 11 pixels wide and high, such as 30 to 41,
// so that a single pixel column, here 35, is the exact middle and the extreme points are
// unambiguous.
std::vector<PixelCase> cases() {
    return {
        {"fillRect covers left/top, not right/bottom",
         [](DcHandle dc) {
             GdiHandle brush = createSolidBrush(red);
             // The box covers columns 2 to 5 and rows 2 to 4, so (5, 4) is its last red pixel,
             // while (6, 4) and (5, 5) stay white.
             fillRect(dc, {2, 2, 6, 5}, brush);
             deleteObject(brush);
         },
         {{{2, 2}, red}, {{5, 4}, red}, {{6, 4}, white}, {{5, 5}, white}, {{1, 2}, white}}},
        {"horizontal line omits its last pixel",
         [](DcHandle dc) {
             line(dc, {0, 0}, {5, 0});
         },
         {{{0, 0}, red}, {{4, 0}, red}, {{5, 0}, white}}},
        {"horizontal line drawn leftwards",
         [](DcHandle dc) {
             // The pixel left out is the end point, not the rightmost one: going from 15 to 10
             // paints columns 15 down to 11.
             line(dc, {15, 3}, {10, 3});
         },
         {{{15, 3}, red}, {{11, 3}, red}, {{10, 3}, white}}},
        {"vertical line omits its last pixel",
         [](DcHandle dc) {
             line(dc, {10, 0}, {10, 5});
         },
         {{{10, 0}, red}, {{10, 4}, red}, {{10, 5}, white}}},
        {"diagonal line omits its last pixel",
         [](DcHandle dc) {
             line(dc, {20, 0}, {25, 5});
         },
         {{{20, 0}, red}, {{22, 2}, red}, {{24, 4}, red}, {{25, 5}, white}, {{21, 0}, white}}},
        {"lines joined through lineTo paint every corner once",
         [](DcHandle dc) {
             // The first segment omits its end (34, 0), and the second paints it as its own start.
             // Only (34, 4), the end of the whole path, stays white.
             moveTo(dc, 30, 0);
             lineTo(dc, 34, 0);
             lineTo(dc, 34, 4);
         },
         {{{33, 0}, red}, {{34, 0}, red}, {{34, 3}, red}, {{34, 4}, white}}},
        {"ellipse: pen at the extreme points, brush inside, box right/bottom outside",
         [](DcHandle dc) { ellipse(dc, 30, 10, 41, 21); },
         {{{30, 15}, red},
          {{40, 15}, red},
          {{35, 10}, red},
          {{35, 20}, red},
          {{35, 15}, green},
          {{41, 15}, white},
          {{35, 21}, white},
          {{30, 10}, white}}},
        {"full arc when start and end coincide; centre untouched",
         [](DcHandle dc) { arc(dc, 45, 10, 56, 21, 56, 15, 56, 15); },
         {{{45, 15}, red}, {{55, 15}, red}, {{50, 10}, red}, {{50, 20}, red}, {{50, 15}, white}}},
        {"quarter arc runs counter-clockwise from start to end",
         [](DcHandle dc) { arc(dc, 45, 30, 56, 41, 56, 35, 50, 30); },
         {{{55, 35}, red}, {{50, 30}, red}, {{45, 35}, white}, {{50, 40}, white}}},
        {"rectangle: pen outline inside the box, brush within",
         [](DcHandle dc) { rectangle(dc, 60, 0, 66, 5); },
         {{{60, 0}, red}, {{65, 4}, red}, {{62, 2}, green}, {{66, 2}, white}, {{62, 5}, white}}},
    };
}

TEST(Shapes, PixelsLandWhereExpected) {
    for (const PixelCase& c : cases()) {
        SCOPED_TRACE(c.what);
        // A new bitmap for each row keeps the shapes from disturbing each other's pixels.
        MemoryDc mem(100, 50);
        Selected pen(mem.dc, createPen(red));
        Selected brush(mem.dc, createSolidBrush(green));
        c.draw(mem.dc);
        for (auto [p, colour] : c.expected)
            EXPECT_EQ(mem.at(p.x, p.y), colour) << "pixel " << p.x << "," << p.y;
    }
}

// Alternate mode fills a point when a ray from it crosses the outline an odd number of times. The
// path goes round the centre twice, so the count there is even and it stays white, while a tip is
// enclosed once and filled. Winding mode adds up directions instead: both turns go the same way,
// so the centre's sum is not zero and it is filled.
TEST(Shapes, PolygonAlternateLeavesTheStarCentreOpen) {
    MemoryDc mem(100, 100);
    Selected pen(mem.dc, createPen(red));
    Selected brush(mem.dc, createSolidBrush(green));
    ASSERT_TRUE(polygon(mem.dc, pentagram));
    EXPECT_EQ(mem.at(50, 52), white) << "centre pentagon crossed twice";
    EXPECT_EQ(mem.at(50, 25), green) << "inside the top point";
    EXPECT_EQ(mem.at(50, 10), red) << "outline at a vertex";
    EXPECT_EQ(mem.at(5, 5), white);

    // The second star is drawn over the first, so the centre is the part that has to change.
    setPolyFillMode(mem.dc, WINDING);
    ASSERT_TRUE(polygon(mem.dc, pentagram));
    EXPECT_EQ(mem.at(50, 52), green) << "winding fills the centre";
}

TEST(Shapes, PolylineDoesNotCloseOrFill) {
    MemoryDc mem(40, 40);
    Selected pen(mem.dc, createPen(blue));
    Selected brush(mem.dc, createSolidBrush(green));
    // Closing the path would draw a diagonal from (30, 30) to (5, 5) through (17, 17), and filling
    // it would colour (25, 10), which lies inside that triangle.
    Point path[] = {{5, 5}, {30, 5}, {30, 30}};
    ASSERT_TRUE(polyline(mem.dc, path));
    EXPECT_EQ(mem.at(5, 5), blue);
    EXPECT_EQ(mem.at(30, 29), blue);
    EXPECT_EQ(mem.at(30, 30), white);
    EXPECT_EQ(mem.at(25, 10), white);
    EXPECT_EQ(mem.at(17, 17), white) << "no closing diagonal";
}

TEST(Shapes, NullPenAndBrushDrawNothing) {
    MemoryDc mem(20, 20);
    // The stock objects are selected directly because a Selected guard would try to delete them at
    // the end.
    selectObject(mem.dc, getStockObject(NULL_PEN));
    selectObject(mem.dc, getStockObject(NULL_BRUSH));
    ellipse(mem.dc, 0, 0, 20, 20);
    polygon(mem.dc, std::vector<Point>{{0, 0}, {19, 0}, {0, 19}});
    EXPECT_EQ(mem.ink(), Rect{});
}

TEST(Shapes, DrawingOutsideTheBitmapIsClipped) {
    MemoryDc mem(10, 10);
    Selected pen(mem.dc, createPen(red));
    Selected brush(mem.dc, createSolidBrush(green));
    moveTo(mem.dc, -20, 5);
    EXPECT_TRUE(lineTo(mem.dc, 40, 5));
    EXPECT_TRUE(ellipse(mem.dc, -30, -30, 5, 5));
    // This triangle contains the whole bitmap, and its outline lies entirely outside. Its green
    // fill therefore covers what the earlier calls drew, up to the corner (9, 9).
    EXPECT_TRUE(polygon(mem.dc, std::vector<Point>{{-50, -50}, {60, -50}, {5, 60}}));
    EXPECT_EQ(mem.at(9, 9), green);
    EXPECT_EQ(mem.at(10, 5), CLR_INVALID);
    EXPECT_EQ(mem.at(-1, 0), CLR_INVALID);
}

TEST(Shapes, EmptyAndReversedBoxes) {
    MemoryDc mem(20, 20);
    Selected pen(mem.dc, createPen(red));
    Selected brush(mem.dc, createSolidBrush(green));
    EXPECT_TRUE(ellipse(mem.dc, 5, 5, 5, 15));
    GdiHandle b = createSolidBrush(blue);
    EXPECT_TRUE(fillRect(mem.dc, {8, 8, 2, 2}, b)); // reversed: nothing
    deleteObject(b);
    // Has to come before the next ellipse, which does leave ink.
    EXPECT_EQ(mem.ink(), Rect{});
    // Swapping the corners gives the box 0,0 to 10,10, whose outline touches column 0 halfway
    // down. fillRect differs: it takes a reversed box as empty.
    EXPECT_TRUE(ellipse(mem.dc, 10, 10, 0, 0)); // reversed box is normalised
    EXPECT_EQ(mem.at(0, 5), red);
}

TEST(Shapes, UnknownDcOrBrushFails) {
    DcHandle bogus = reinterpret_cast<DcHandle>(0x1234);
    EXPECT_FALSE(lineTo(bogus, 1, 1));
    EXPECT_FALSE(ellipse(bogus, 0, 0, 4, 4));
    EXPECT_EQ(getPixel(bogus, 0, 0), CLR_INVALID);
    MemoryDc mem(4, 4);
    EXPECT_FALSE(fillRect(mem.dc, {0, 0, 4, 4}, reinterpret_cast<GdiHandle>(0x5678)));
    // A live handle of the wrong type has to be refused just like an unknown one.
    GdiHandle pen = createPen(red);
    EXPECT_FALSE(fillRect(mem.dc, {0, 0, 4, 4}, pen)) << "a pen is no brush";
    deleteObject(pen);
}

TEST(SurfaceDc, OriginAndClipConfineDrawing) {
    auto surface = Surface::create(40, 30).releaseValue();
    // The clip is in DC coordinates and the origin puts DC (0, 0) at surface (20, 10). However
    // large the fill, only surface columns 20 to 29 and rows 10 to 14 can change.
    DcHandle dc = createDcForSurface(surface, {0, 0, 10, 5}, {20, 10});
    GdiHandle brush = createSolidBrush(red);
    ASSERT_TRUE(fillRect(dc, {-100, -100, 100, 100}, brush));
    EXPECT_EQ(surface->pixel(20, 10), red);
    EXPECT_EQ(surface->pixel(29, 14), red);
    EXPECT_EQ(surface->pixel(30, 14), black);
    EXPECT_EQ(surface->pixel(19, 10), black);
    EXPECT_EQ(surface->pixel(20, 15), black);
    EXPECT_EQ(getPixel(dc, 0, 0), red);
    EXPECT_EQ(getPixel(dc, 10, 0), CLR_INVALID) << "outside the clip";

    // The DC follows the surface through a resize; the clip keeps it inside the new bounds.
    ASSERT_FALSE(surface->resize(25, 12).isError());
    EXPECT_EQ(surface->pixel(20, 10), red) << "contents kept";
    // The surface is now 25 by 12, which leaves columns 20 to 24 and rows 10 to 11 for the DC. In
    // DC coordinates its last pixel is (4, 1), and (5, 1) is out of bounds although the original
    // clip would allow it.
    ASSERT_TRUE(fillRect(dc, {0, 0, 10, 5}, brush));
    EXPECT_EQ(getPixel(dc, 4, 1), red);
    EXPECT_EQ(getPixel(dc, 5, 1), CLR_INVALID);
    deleteObject(brush);
    deleteDc(dc);
}

TEST(SurfaceDc, BadSizesAreRefused) {
    EXPECT_TRUE(Surface::create(0, 5).isError());
    EXPECT_TRUE(Surface::create(5, -1).isError());
    // The limit applies to a single side: one pixel too wide is refused even at a height of 1.
    EXPECT_TRUE(Surface::create(Surface::maxSide + 1, 1).isError());
    auto surface = Surface::create(3, 3).releaseValue();
    // A refused resize must leave the surface as it was, so the width is still 3.
    EXPECT_TRUE(surface->resize(0, 3).isError());
    EXPECT_EQ(surface->width(), 3);
    EXPECT_EQ(createDcForSurface(nullptr, {0, 0, 1, 1}), nullptr);
}

} // namespace
