// The drawing context: gradient vertices carry their colours exactly, the light point stays 2
// pixels inside, nothing outside the rectangle is touched, and each operation takes the way the
// machine's system offers (triangles or lines, blending or a copy, transparent copy or mask).

#include "cpl/cool/cooldc.h"
#include "tests/cpl/cool/coolfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cool;
using fw::CBitmapDC;

namespace {

// The three channels of each colour all differ, so an exact comparison also catches swapped red
// and blue.
constexpr ColorRef kEdge = 0x203040;
constexpr ColorRef kCentre = 0xE0D0C0;
// No mix of the two gradient colours can give this value: its blue is 0x12, below the 0x20 of
// kEdge and the 0xE0 of kCentre. A pixel that still has it was therefore not painted by a
// gradient.
constexpr ColorRef kSentinel = 0x123456;

ColorRef at(const CBitmapDC& image, int x, int y) {
    return platform::getPixel(image.handle(), x, y);
}

CBitmapDC blank(int width, int height, ColorRef color = kSentinel) {
    CBitmapDC image(width, height);
    image.FillSolidRect({0, 0, width, height}, color);
    return image;
}

Rect whole(const CBitmapDC& image) {
    return {0, 0, image.width(), image.height()};
}

// Works only on an image that started as blank() with the default colour, because it compares with
// kSentinel. An empty `rect` contains no point, so then the whole image is checked.
bool untouchedOutside(const CBitmapDC& image, const Rect& rect) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!platform::ptInRect(rect, {x, y}) && at(image, x, y) != kSentinel)
                return false;
    return true;
}

platform::OsVersion os(const char* name) {
    return platform::OsVersion::named(name).value();
}

TEST(CoolDC, GradientVerticesCarryTheirColoursExactly) {
    // The machine has to exist before anything is drawn, since its system decides which way a
    // drawing operation takes.
    arcus_test::TempMachine machine(os("xp"));
    const Rect rect = rectOf(10, 8, 100, 60);
    CBitmapDC corners = blank(130, 80);
    CBitmapDC mixed = blank(130, 80);
    {
        // The scope ends both contexts before the pixels are read. The last argument picks the
        // mesh: true keeps pure edge colour at the corners, false mixes it by distance from the
        // light point.
        CCoolDC dc(corners.handle());
        dc.GradientRect(rect, kEdge, kCentre, Point{50, 30}, true);
        CCoolDC other(mixed.handle());
        other.GradientRect(rect, kEdge, kCentre, Point{50, 30}, false);
    }
    EXPECT_EQ(at(corners, 10, 8), kEdge);
    EXPECT_EQ(at(corners, 50, 30), kCentre);
    EXPECT_TRUE(untouchedOutside(corners, rect));
    // The last pixel inside, 10 + 100 - 1 and 8 + 60 - 1, must be painted too; its exact colour is
    // interpolated and so not compared.
    EXPECT_NE(at(corners, 109, 67), kSentinel);

    // The nine-vertex mesh: the top-left corner and the top middle mixed by their distance.
    double half = std::hypot(100, 60) / 2;
    // Expected vertex colour, with f the share of the edge colour: distance to the light point
    // over half the diagonal, at most 1. For (10, 8) the distance is about 45.7 and half the
    // diagonal 58.3, so f is about 0.78 and red becomes 0.78 * 64 + 0.22 * 192, rounded to 92.
    auto mixAt = [&](int x, int y) {
        double f = std::min(std::hypot(x - 50, y - 30) / half, 1.0);
        auto ch = [f](int a, int b) { return int(std::lround(f * a + (1 - f) * b)); };
        return rgb(ch(redOf(kEdge), redOf(kCentre)), ch(greenOf(kEdge), greenOf(kCentre)),
                   ch(blueOf(kEdge), blueOf(kCentre)));
    };
    EXPECT_EQ(at(mixed, 10, 8), mixAt(10, 8));
    // (60, 8) is the middle of the top side and (10, 38) the middle of the left side, both
    // vertices of the mesh and so exact.
    EXPECT_EQ(at(mixed, 60, 8), mixAt(60, 8));
    EXPECT_EQ(at(mixed, 10, 38), mixAt(10, 38));
    EXPECT_EQ(at(mixed, 50, 30), kCentre);
    EXPECT_TRUE(untouchedOutside(mixed, rect));
}

TEST(CoolDC, LightPointIsMovedTwoPixelsInside) {
    arcus_test::TempMachine machine;
    // Each axis is limited on its own to 2 up to size - 2: in 100 × 60 pixels, 500 becomes 98
    // across and 58 down, while (40, -3) keeps its x and only y moves to 2.
    const struct {
        Point light;
        Point drawn;
    } cases[] = {
        {{-50, -50}, {2, 2}},
        {{500, 500}, {98, 58}},
        {{40, -3}, {40, 2}},
        {{0, 30}, {2, 30}},
    };
    for (const auto& c : cases) {
        CBitmapDC image = blank(100, 60);
        {
            CCoolDC dc(image.handle());
            dc.GradientRect(whole(image), kEdge, kCentre, c.light, true);
        }
        EXPECT_EQ(gradientCentre(whole(image), c.light), c.drawn);
        EXPECT_EQ(at(image, c.drawn.x, c.drawn.y), kCentre) << c.light.x << "," << c.light.y;
    }
    EXPECT_EQ(gradientCentre(rectOf(0, 0, 160, 32), std::nullopt), (Point{11, 3}));
}

TEST(CoolDC, WithoutTheGradientFunctionLinesMirrorTheCentreColour) {
    arcus_test::TempMachine machine(os("95"));
    CBitmapDC image = blank(40, 30);
    {
        CCoolDC dc(image.handle());
        dc.GradientRect(rectOf(0, 0, 40, 30), kEdge, kCentre, Point{5, 5}, false);
    }
    // A row has one colour, so the light point (5, 5) has no influence here.
    for (int y = 0; y < 30; ++y)
        for (int x = 1; x < 40; ++x)
            ASSERT_EQ(at(image, x, y), at(image, 0, y)) << "row " << y << " is one line";
    EXPECT_EQ(at(image, 0, 0), kCentre);
    // With 30 rows the middle falls between rows 14 and 15, and both carry the full edge colour.
    EXPECT_EQ(at(image, 0, 14), kEdge);
    EXPECT_EQ(at(image, 0, 15), kEdge);
    EXPECT_EQ(at(image, 0, 29), kCentre);
}

TEST(CoolDC, MirrorGradientRunsFromTheEdgesToTheMiddle) {
    arcus_test::TempMachine machine;
    CBitmapDC image = blank(20, 6);
    {
        CCoolDC dc(image.handle());
        dc.MirrorGradient(rectOf(0, 0, 20, 6), kEdge, kCentre, true);
    }
    EXPECT_EQ(at(image, 0, 3), kEdge);
    EXPECT_EQ(at(image, 9, 0), kCentre);
    EXPECT_EQ(at(image, 10, 5), kCentre);
    EXPECT_EQ(at(image, 19, 2), kEdge);
    // Columns x and 19 - x match, hence 4 with 15; the rows differ on purpose, as the colour must
    // not depend on y.
    EXPECT_EQ(at(image, 4, 0), at(image, 15, 5)) << "the halves mirror each other";
}

// A source with a transparent frame round a two-colour core.
CBitmapDC keyedSource() {
    CBitmapDC source = blank(8, 8, rgb(255, 0, 255));
    // The core covers pixels 2 to 5 each way: columns 2 and 3 are coloured, 4 and 5 black. Black
    // is there because a mask method could mistake it for transparent.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            platform::setPixel(source.handle(), x, y, x < 4 ? rgb(10, 20, 30) : rgb(0, 0, 0));
    return source;
}

TEST(CoolDC, TransparentCopyGivesTheSamePixelsEveryWay) {
    cool_test::Shot results[3];
    const char* systems[3] = {"xp", "nt4", "98"}; // transparent copy, no library, mask on the 95 family
    for (int i = 0; i < 3; ++i) {
        arcus_test::TempMachine machine(os(systems[i]));
        CBitmapDC target = blank(12, 12);
        {
            CCoolDC dc(target.handle());
            dc.TransparentCopy(rectOf(2, 2, 8, 8), keyedSource(), rectOf(0, 0, 8, 8), 0xFF00FF);
        }
        results[i] = cool_test::shot(target);
    }
    // The source lands at (2, 2), so target (3, 3) is source (1, 1) in the frame, (4, 4) is the
    // coloured (2, 2) and (7, 7) the black (5, 5). (11, 11) lies beyond the copy, which ends at 9.
    EXPECT_EQ(results[0].at(3, 3), kSentinel);
    EXPECT_EQ(results[0].at(4, 4), rgb(10, 20, 30));
    EXPECT_EQ(results[0].at(7, 7), rgb(0, 0, 0)) << "black is no transparent colour";
    EXPECT_EQ(results[0].at(11, 11), kSentinel);
    // The first result was checked pixel by pixel above and serves as the reference for the other
    // two.
    EXPECT_EQ(results[1], results[0]) << "mask method without the library";
    EXPECT_EQ(results[2], results[0]) << "mask method on the 95 family";
}

TEST(CoolDC, AlphaBlendBlendsOnlyWhereTheSystemCan) {
    CBitmapDC source = blank(4, 4, rgb(200, 200, 200));
    const struct {
        const char* system;
        int expected;
    } cases[] = {{"2000", 100}, {"98", 100}, {"95", 200}, {"nt4", 200}};
    for (const auto& c : cases) {
        arcus_test::TempMachine machine(os(c.system));
        CBitmapDC target = blank(4, 4, 0);
        {
            CCoolDC dc(target.handle());
            dc.AlphaBlend(whole(target), source, whole(source), 128);
        }
        // Over black, 200 * 128 / 255 is about 100, with 1 allowed for rounding; a plain copy
        // leaves the full 200.
        EXPECT_NEAR(redOf(at(target, 1, 1)), c.expected, 1) << c.system;
    }
}

TEST(CoolDC, EmptyRectanglesDrawNothing) {
    arcus_test::TempMachine machine;
    CBitmapDC image = blank(10, 10);
    {
        CCoolDC dc(image.handle());
        // No width, no height, then neither; the light point inside the first rectangle must not
        // cause a dot either.
        dc.GradientRect(rectOf(3, 3, 0, 5), kEdge, kCentre, Point{3, 3}, false);
        dc.GradientRect(rectOf(3, 3, 5, 0), kEdge, kCentre, std::nullopt, true);
        dc.MirrorGradient(rectOf(1, 1, 0, 0), kEdge, kCentre, false);
    }
    EXPECT_TRUE(untouchedOutside(image, Rect{}));
}

} // namespace
