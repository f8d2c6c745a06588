#include "paint_fixture.h"

using namespace paint_test;

namespace {

// A 3 x 2 picture, bottom-up: the first row in memory is the picture's bottom row.
//   top:    red   green  blue
//   bottom: white black  (10, 20, 30)
const std::vector<std::uint8_t> picture = {
    255, 255, 255, 0, 0, 0,   0, 0, 30,  20, 10, 0, // bottom row
    0,   0,   255, 0, 0, 160, 0, 0, 255, 0,  0,  0, // top row
};
const DibHeader header{3, 2, 32};
constexpr ColorRef grey = rgb(10, 20, 30);

TEST(SetDIBitsToDevice, RowsLandFlipped) {
    MemoryDc mem(10, 10);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 2, 3, 3, 2, 0, 0, 0, 2, picture, header), 2);
    const std::pair<Point, ColorRef> expected[] = {
        {{2, 3}, red},  {{3, 3}, green}, {{4, 3}, blue},  {{2, 4}, white}, {{3, 4}, black},
        {{4, 4}, grey}, {{5, 3}, white}, {{2, 5}, white}, {{1, 3}, white},
    };
    for (auto [p, colour] : expected)
        EXPECT_EQ(mem.at(p.x, p.y), colour) << p.x << "," << p.y;
}

TEST(SetDIBitsToDevice, DestinationSizeClipsAndSourceYPicksTheTop) {
    // As a picture is drawn into a smaller rect: 2 x 1 from the top-left, source y = height - 1.
    MemoryDc mem(10, 10);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, 2, 1, 0, 1, 0, 2, picture, header), 1);
    EXPECT_EQ(mem.at(0, 0), red);
    EXPECT_EQ(mem.at(1, 0), green);
    EXPECT_EQ(mem.at(2, 0), white) << "clipped by the width";
    EXPECT_EQ(mem.at(0, 1), white) << "clipped by the height";
}

TEST(SetDIBitsToDevice, NeverReadsOutsideTheSource) {
    MemoryDc mem(10, 10);
    // Larger than the picture and offset: only the picture's pixels are copied.
    setDIBitsToDevice(mem.dc, 0, 0, 8, 8, 1, 0, 0, 2, picture, header);
    EXPECT_EQ(mem.at(0, 6), green);
    EXPECT_EQ(mem.at(1, 7), grey);
    EXPECT_EQ(mem.ink(), (Rect{0, 6, 2, 8}));

    // Only the bottom scan line supplied: the top row is left alone.
    MemoryDc partial(10, 10);
    std::vector<std::uint8_t> bottom(picture.begin(), picture.begin() + 12);
    EXPECT_EQ(setDIBitsToDevice(partial.dc, 0, 0, 3, 2, 0, 0, 0, 1, bottom, header), 1);
    EXPECT_EQ(partial.at(0, 0), white);
    EXPECT_EQ(partial.at(2, 1), grey);

    // Destination beyond the bitmap's edge is clipped.
    MemoryDc edge(3, 3);
    setDIBitsToDevice(edge.dc, 1, 2, 3, 2, 0, 0, 0, 2, picture, header);
    EXPECT_EQ(edge.at(1, 2), red);
    EXPECT_EQ(edge.at(2, 2), green);
}

TEST(SetDIBitsToDevice, BadArgumentsAreRefused) {
    MemoryDc mem(4, 4);
    std::vector<std::uint8_t> tooShort(picture.begin(), picture.begin() + 20);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, 3, 2, 0, 0, 0, 2, tooShort, header), 0);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, 3, 2, 0, 0, 0, 2, picture, {3, 2, 24}), 0);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, 3, 2, 0, 0, 0, 2, picture, {0, 2, 32}), 0);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, -3, 2, 0, 0, 0, 2, picture, header), 0);
    EXPECT_EQ(setDIBitsToDevice(mem.dc, 0, 0, 3, 2, 0, 0, 5, 2, picture, header), 0);
    EXPECT_EQ(setDIBitsToDevice(reinterpret_cast<DcHandle>(0x8), 0, 0, 3, 2, 0, 0, 0, 2, picture, header), 0);
    EXPECT_EQ(mem.ink(), Rect{});
}

} // namespace
