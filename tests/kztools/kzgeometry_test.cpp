/*
 * Pins down the arithmetic of KzRect and the byte order of KzColor with plain values, without a
 * window or a store. Rectangles are half-open and hold a position and a size; results beyond the
 * 32-bit range are clamped.
 */
#include "kztools/inc/kzcolor.h"
#include "kztools/inc/kzpoint.h"
#include "kztools/inc/kzrect.h"

#include <gtest/gtest.h>

#include <climits>

TEST(KzRect, EdgesAndContainment) {
    KzRect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.right(), 40);
    EXPECT_EQ(rect.bottom(), 60);
    EXPECT_EQ(KzRect::fromEdges(10, 20, 40, 60), rect);

    // The left and top edges are inside, the right and bottom ones are not.
    const struct {
        KzPoint point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{39, 59}, true},  {{25, 30}, true},  {{9, 20}, false},
        {{10, 19}, false}, {{40, 30}, false}, {{25, 60}, false}, {{40, 60}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.contains(c.point), c.inside) << c.point.x << "," << c.point.y;

    // A zero or negative size contains nothing. With width -5 the point at x -1 is still outside,
    // so the rectangle is not flipped.
    EXPECT_FALSE(KzRect(0, 0, 0, 5).contains(0, 0));
    EXPECT_FALSE(KzRect(0, 0, -5, 5).contains(-1, 1));
}

// Intersection must not depend on the order of its operands. An empty result is the default
// rectangle whatever the inputs' position: {3,3,0,4} gives {} and does not keep 3,3.
TEST(KzRect, Intersection) {
    const KzRect base(0, 0, 10, 10);
    const struct {
        KzRect other;
        KzRect expected;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}},
        {{2, 3, 4, 5}, {2, 3, 4, 5}},       // inside
        {{-5, -5, 30, 30}, {0, 0, 10, 10}}, // around
        {{10, 0, 5, 5}, {}},                // touching edges do not overlap
        {{0, 10, 5, 5}, {}},
        {{20, 20, 5, 5}, {}},
        {{3, 3, 0, 4}, {}}, // empty
        {{3, 3, 4, -4}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base.intersection(c.other), c.expected);
        EXPECT_EQ(c.other.intersection(base), c.expected);
        EXPECT_EQ(base.intersects(c.other), !c.expected.isEmpty());
    }
}

TEST(KzRect, InflateDeflateOffset) {
    KzRect rect(10, 10, 20, 30);
    // The amount applies on both sides, so x goes from 10 to 8 and the width from 20 to 24.
    rect.inflate(2, 3);
    EXPECT_EQ(rect, KzRect(8, 7, 24, 36));
    rect.deflate(4, 1);
    EXPECT_EQ(rect, KzRect(12, 8, 16, 34));
    rect.offset(-12, 5);
    EXPECT_EQ(rect, KzRect(0, 13, 16, 34));
    rect.deflate(10, 0); // deflated past nothing: empty, not inverted into a point set
    EXPECT_TRUE(rect.isEmpty());
}

// The edge sums exceed 32 bits, so right() is clamped to INT32_MAX. contains() still accepts x =
// INT32_MAX, which a test against the clamped, exclusive edge would reject.
TEST(KzRect, ExtremeValuesDoNotOverflow) {
    KzRect huge(INT32_MAX - 5, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_EQ(huge.right(), INT32_MAX);
    EXPECT_EQ(huge.bottom(), -1);
    EXPECT_TRUE(huge.contains(INT32_MAX, 0 - 2));
    EXPECT_EQ(huge.intersection(KzRect(INT32_MAX - 1, -10, 100, 5)), KzRect(INT32_MAX - 1, -10, 100, 5));
    huge.inflate(INT32_MAX, INT32_MAX);
    EXPECT_EQ(huge.width, INT32_MAX);
    // The position is INT32_MAX - 5 - INT32_MAX = -5, while the width clamps.
    EXPECT_EQ(huge.x, -5);
    huge.offset(INT32_MAX, INT32_MIN);
    EXPECT_EQ(huge.x, INT32_MAX - 5);
    huge.offset(INT32_MAX, 0);
    EXPECT_EQ(huge.x, INT32_MAX);
    EXPECT_EQ(huge.y, INT32_MIN);
    EXPECT_EQ(KzRect::fromEdges(INT32_MIN, 0, INT32_MAX, 1).width, INT32_MAX);
}

TEST(KzColor, WindowsValueHasRedInTheLowByte) {
    const struct {
        KzColor color;
        uint32_t value;
    } cases[] = {
        {{0, 0, 0}, 0x000000},   {{255, 0, 0}, 0x0000FF},   {{0, 255, 0}, 0x00FF00},
        {{0, 0, 255}, 0xFF0000}, {{64, 64, 192}, 0xC04040}, {{255, 255, 255}, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.windowsValue(), c.value);
        EXPECT_EQ(KzColor::fromWindowsValue(c.value), c.color);
    }
    // The top byte 0xAB is ignored; 0x12 is blue, 0x34 green and 0x56 red.
    EXPECT_EQ(KzColor::fromWindowsValue(0xAB123456), KzColor(0x56, 0x34, 0x12));
}
