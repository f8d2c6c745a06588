// The drawing context: gradient vertices carry their colours exactly, the light point stays 2
// pixels inside, nothing outside the rectangle is touched, and each operation takes the way the
// machine's system offers (triangles or lines, blending or a copy, transparent copy or mask).

#include "cpl/cool/cooldc.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cool;

namespace {

constexpr ColorRef kEdge = 0x203040;
constexpr ColorRef kCentre = 0xE0D0C0;
// The top byte is 0xFF because pixel() reports the pixels of an RGB32 image as opaque; without it
// no comparison with an untouched pixel would match.
constexpr QRgb kSentinel = 0xFF123456;

ColorRef at(const QImage& image, int x, int y) {
    return fromQColor(QColor(image.pixel(x, y)));
}

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kSentinel);
    return image;
}

// An empty rectangle contains no point, so passing QRect() makes this check the whole image.
bool untouchedOutside(const QImage& image, const QRect& rect) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rect.contains(x, y) && image.pixel(x, y) != kSentinel)
                return false;
    return true;
}

platform::OsVersion os(const char* name) {
    return platform::OsVersion::named(name).value();
}

TEST(CoolDC, GradientVerticesCarryTheirColoursExactly) {
    arcus_test::TempMachine machine(os("xp"));
    const QRect rect(10, 8, 100, 60);
    QImage corners = blank(130, 80);
    QImage mixed = blank(130, 80);
    {
        // The contexts end with this block, before the images are read, so that the drawing is
        // finished by then.
        CCoolDC dc(corners);
        dc.GradientRect(rect, kEdge, kCentre, QPoint(50, 30), true);
        CCoolDC other(mixed);
        other.GradientRect(rect, kEdge, kCentre, QPoint(50, 30), false);
    }
    EXPECT_EQ(at(corners, 10, 8), kEdge);
    EXPECT_EQ(at(corners, 50, 30), kCentre);
    EXPECT_TRUE(untouchedOutside(corners, rect));
    EXPECT_NE(corners.pixel(109, 67), kSentinel);

    // The nine-vertex mesh: the top-left corner and the top middle mixed by their distance.
    double half = std::hypot(100, 60) / 2;
    // Half the diagonal, 58.3, is the distance at which the edge colour is reached in full;
    // farther vertices are capped there. The corner (10, 8) lies 45.7 from the light, so f is
    // 0.78, and a channel of 0x40 at the edge and 0xC0 in the centre becomes 92.
    auto mixAt = [&](int x, int y) {
        double f = std::min(std::hypot(x - 50, y - 30) / half, 1.0);
        auto ch = [f](int a, int b) { return int(std::lround(f * a + (1 - f) * b)); };
        return rgb(ch(redOf(kEdge), redOf(kCentre)), ch(greenOf(kEdge), greenOf(kCentre)),
                   ch(blueOf(kEdge), blueOf(kCentre)));
    };
    EXPECT_EQ(at(mixed, 10, 8), mixAt(10, 8));
    EXPECT_EQ(at(mixed, 60, 8), mixAt(60, 8));
    EXPECT_EQ(at(mixed, 10, 38), mixAt(10, 38));
    EXPECT_EQ(at(mixed, 50, 30), kCentre);
    EXPECT_TRUE(untouchedOutside(mixed, rect));
}

TEST(CoolDC, LightPointIsMovedTwoPixelsInside) {
    arcus_test::TempMachine machine;
    const struct {
        QPoint light;
        QPoint drawn;
    } cases[] = {
        {{-50, -50}, {2, 2}},
        {{500, 500}, {98, 58}},
        {{40, -3}, {40, 2}},
        {{0, 30}, {2, 30}},
    };
    // The far limit is the size less 2: (500, 500) becomes (98, 58) in 100 by 60. A coordinate
    // already inside stays, as 40 does in (40, -3).
    for (const auto& c : cases) {
        QImage image = blank(100, 60);
        {
            CCoolDC dc(image);
            dc.GradientRect(image.rect(), kEdge, kCentre, c.light, true);
        }
        EXPECT_EQ(gradientCentre(image.rect(), c.light), c.drawn);
        EXPECT_EQ(at(image, c.drawn.x(), c.drawn.y()), kCentre) << c.light.x() << "," << c.light.y();
    }
    // Without a light point the centre falls back on a default near the top left corner.
    EXPECT_EQ(gradientCentre(QRect(0, 0, 160, 32), std::nullopt), QPoint(11, 3));
}

// The fallback draws horizontal lines and takes no account of the light point: with 30 rows the
// centre colour is at rows 0 and 29, and the two halves meet in the edge colour at rows 14 and 15.
TEST(CoolDC, WithoutTheGradientFunctionLinesMirrorTheCentreColour) {
    arcus_test::TempMachine machine(os("95"));
    QImage image = blank(40, 30);
    {
        CCoolDC dc(image);
        dc.GradientRect(QRect(0, 0, 40, 30), kEdge, kCentre, QPoint(5, 5), false);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 1; x < 40; ++x)
            ASSERT_EQ(image.pixel(x, y), image.pixel(0, y)) << "row " << y << " is one line";
    EXPECT_EQ(at(image, 0, 0), kCentre);
    EXPECT_EQ(at(image, 0, 14), kEdge);
    EXPECT_EQ(at(image, 0, 15), kEdge);
    EXPECT_EQ(at(image, 0, 29), kCentre);
}

TEST(CoolDC, MirrorGradientRunsFromTheEdgesToTheMiddle) {
    arcus_test::TempMachine machine;
    QImage image = blank(20, 6);
    {
        CCoolDC dc(image);
        dc.MirrorGradient(QRect(0, 0, 20, 6), kEdge, kCentre, true);
    }
    EXPECT_EQ(at(image, 0, 3), kEdge);
    EXPECT_EQ(at(image, 9, 0), kCentre);
    EXPECT_EQ(at(image, 10, 5), kCentre);
    EXPECT_EQ(at(image, 19, 2), kEdge);
    // Column x mirrors column 19 - x, here 4 and 15. Taking them from different rows also shows
    // that the colour does not change downwards.
    EXPECT_EQ(image.pixel(4, 0), image.pixel(15, 5)) << "the halves mirror each other";
}

// A source with a transparent frame round a two-colour core.
QImage keyedSource() {
    QImage source(8, 8, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 255));
    // The core covers 2 to 5 in both directions, its left half coloured and its right half black.
    // Black matters because a mask method that combines pixels by bits could take it for
    // see-through.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            source.setPixel(x, y, x < 4 ? qRgb(10, 20, 30) : qRgb(0, 0, 0));
    return source;
}

TEST(CoolDC, TransparentCopyGivesTheSamePixelsEveryWay) {
    QImage results[3];
    const char* systems[3] = {"xp", "nt4", "98"}; // transparent copy, no library, mask on the 95 family
    for (int i = 0; i < 3; ++i) {
        arcus_test::TempMachine machine(os(systems[i]));
        results[i] = blank(12, 12);
        CCoolDC dc(results[i]);
        dc.TransparentCopy(QRect(2, 2, 8, 8), keyedSource(), QRect(0, 0, 8, 8), 0xFF00FF);
    }
    // Drawn at (2, 2), source pixel (x, y) lands at (x + 2, y + 2): (3, 3) falls in the
    // key-coloured frame, (4, 4) and (7, 7) in the core, and (11, 11) lies outside the copy.
    EXPECT_EQ(results[0].pixel(3, 3), kSentinel);
    EXPECT_EQ(results[0].pixel(4, 4), qRgb(10, 20, 30));
    EXPECT_EQ(results[0].pixel(7, 7), qRgb(0, 0, 0)) << "black is no transparent colour";
    EXPECT_EQ(results[0].pixel(11, 11), kSentinel);
    EXPECT_EQ(results[1], results[0]) << "mask method without the library";
    EXPECT_EQ(results[2], results[0]) << "mask method on the 95 family";
}

TEST(CoolDC, AlphaBlendBlendsOnlyWhereTheSystemCan) {
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(qRgb(200, 200, 200));
    // 200 at 128 of 255 over black gives 100; a system that cannot blend copies the source, 200.
    // The tolerance of 1 covers rounding.
    const struct {
        const char* system;
        int expected;
    } cases[] = {{"2000", 100}, {"98", 100}, {"95", 200}, {"nt4", 200}};
    for (const auto& c : cases) {
        arcus_test::TempMachine machine(os(c.system));
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(qRgb(0, 0, 0));
        {
            CCoolDC dc(target);
            dc.AlphaBlend(target.rect(), source, source.rect(), 128);
        }
        EXPECT_NEAR(qRed(target.pixel(1, 1)), c.expected, 1) << c.system;
    }
}

TEST(CoolDC, EmptyRectanglesDrawNothing) {
    arcus_test::TempMachine machine;
    QImage image = blank(10, 10);
    {
        CCoolDC dc(image);
        // No width, no height and neither: each counts as empty, with or without a light point.
        dc.GradientRect(QRect(3, 3, 0, 5), kEdge, kCentre, QPoint(3, 3), false);
        dc.GradientRect(QRect(3, 3, 5, 0), kEdge, kCentre, std::nullopt, true);
        dc.MirrorGradient(QRect(1, 1, 0, 0), kEdge, kCentre, false);
    }
    EXPECT_TRUE(untouchedOutside(image, QRect()));
}

} // namespace
