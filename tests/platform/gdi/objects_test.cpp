/*
 * Exercises GDI object handles through memory DCs: selecting, replacing, deleting and querying
 * them, and reading bitmap bits back. Each test makes its own DCs and objects, so none relies on
 * state left by another. Cleanup follows from one rule that the tests also check: an object can be
 * deleted only when no DC has it selected, so it is either replaced first or its DC is deleted
 * first.
 */
#include "paint_fixture.h"

#include <atomic>
#include <thread>

using namespace paint_test;

namespace {

TEST(Objects, SelectObjectReturnsWhatItReplaces) {
    DcHandle dc = createCompatibleDc();
    GdiHandle pen = createPen(red);
    GdiHandle brush = createSolidBrush(red);
    GdiHandle font = createFont({.face = "MS Sans Serif", .height = -8, .weight = FW_BOLD});
    EXPECT_EQ(selectObject(dc, pen), getStockObject(BLACK_PEN));
    EXPECT_EQ(selectObject(dc, brush), getStockObject(WHITE_BRUSH));
    EXPECT_EQ(selectObject(dc, font), getStockObject(SYSTEM_FONT));
    // Putting the stock objects back returns the custom ones, which shows that they were current.
    // It also deselects them, so the deletions below can succeed while the DC still exists.
    EXPECT_EQ(selectObject(dc, getStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(selectObject(dc, getStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(selectObject(dc, getStockObject(SYSTEM_FONT)), font);
    EXPECT_EQ(currentObject(dc, GdiObjectType::Pen), getStockObject(BLACK_PEN));
    for (GdiHandle h : {pen, brush, font})
        EXPECT_TRUE(deleteObject(h));
    deleteDc(dc);
}

TEST(Objects, SelectedObjectsCannotBeDeleted) {
    DcHandle dc = createCompatibleDc();
    GdiHandle pen = createPen(red);
    GdiHandle bitmap = createBitmap(4, 4);
    selectObject(dc, pen);
    selectObject(dc, bitmap);
    EXPECT_FALSE(deleteObject(pen));
    EXPECT_FALSE(deleteObject(bitmap));
    EXPECT_EQ(objectType(pen), GdiObjectType::Pen) << "still intact";
    // The refused deletion must leave the pen usable: a line from the DC's starting position (0,
    // 0) still paints that pixel red.
    EXPECT_TRUE(lineTo(dc, 3, 0));
    EXPECT_EQ(getPixel(dc, 0, 0), red);

    // Deleting the DC deselects everything, after which deletion succeeds.
    EXPECT_TRUE(deleteDc(dc));
    EXPECT_TRUE(deleteObject(pen));
    EXPECT_TRUE(deleteObject(bitmap));
    EXPECT_FALSE(deleteObject(pen)) << "already gone";
    EXPECT_EQ(objectType(pen), GdiObjectType::None);
}

TEST(Objects, ABitmapSitsInOneDcAtATime) {
    DcHandle first = createCompatibleDc();
    DcHandle second = createCompatibleDc();
    GdiHandle bitmap = createBitmap(2, 2);
    // The bitmap that the DC started with is kept because selecting it again is what releases
    // `bitmap` from the first DC.
    GdiHandle defaultBitmap = selectObject(first, bitmap);
    ASSERT_NE(defaultBitmap, nullptr);
    // Null means refusal here, as the first DC still holds the bitmap. The same call succeeds once
    // that DC has its default bitmap back.
    EXPECT_EQ(selectObject(second, bitmap), nullptr);
    EXPECT_EQ(selectObject(first, defaultBitmap), bitmap);
    EXPECT_NE(selectObject(second, bitmap), nullptr);
    deleteDc(first);
    deleteDc(second);
    EXPECT_TRUE(deleteObject(bitmap));
}

TEST(Objects, BadHandlesAndSizesFailClearly) {
    GdiHandle bogus = reinterpret_cast<GdiHandle>(0x42);
    DcHandle dc = createCompatibleDc();
    EXPECT_EQ(selectObject(dc, bogus), nullptr);
    EXPECT_EQ(selectObject(reinterpret_cast<DcHandle>(0x42), getStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(deleteObject(bogus));
    EXPECT_FALSE(deleteObject(nullptr));
    EXPECT_FALSE(deleteObject(getStockObject(WHITE_BRUSH))) << "stock objects stay";
    EXPECT_EQ(objectType(getStockObject(WHITE_BRUSH)), GdiObjectType::Brush);
    EXPECT_EQ(getStockObject(-1), nullptr);
    EXPECT_EQ(getStockObject(99), nullptr);
    EXPECT_EQ(createBitmap(0, 10), nullptr);
    EXPECT_EQ(createBitmap(10, -3), nullptr);
    EXPECT_FALSE(deleteDc(reinterpret_cast<DcHandle>(0x42)));
    // From here on `dc` is a stale handle, which the next two calls must recognise.
    EXPECT_TRUE(deleteDc(dc));
    EXPECT_FALSE(deleteDc(dc)) << "deleted twice";
    EXPECT_EQ(setTextColor(dc, red), CLR_INVALID);
}

TEST(Objects, BitmapSizeAndBitsRoundTrip) {
    GdiHandle bitmap = createBitmap(3, 2);
    BitmapInfo info;
    ASSERT_TRUE(getObject(bitmap, info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitsPerPixel, 32);
    GdiHandle pen = createPen(0);
    EXPECT_FALSE(getObject(pen, info));

    DcHandle dc = createCompatibleDc();
    selectObject(dc, bitmap);
    setPixel(dc, 0, 0, rgb(1, 2, 3)); // top-left: the last scan line
    setPixel(dc, 2, 1, rgb(4, 5, 6)); // bottom-right: the first
    // Two rows of three pixels at 4 bytes each make 24 bytes. Rows of 32-bit pixels need no
    // padding.
    std::vector<std::uint8_t> bits(3 * 2 * 4);
    EXPECT_EQ(getDIBits(bitmap, 0, 2, bits), 2);
    // Rows come bottom-up and each pixel as blue, green, red, zero. Pixel (2, 1) is the third in
    // the first row, so it starts at byte 2 * 4 = 8. Pixel (0, 0) opens the second row at byte 3 *
    // 4 = 12.
    EXPECT_EQ((std::vector<int>{bits[8], bits[9], bits[10], bits[11]}), (std::vector<int>{6, 5, 4, 0}));
    EXPECT_EQ((std::vector<int>{bits[12], bits[13], bits[14]}), (std::vector<int>{3, 2, 1}));
    std::vector<std::uint8_t> small(8);
    EXPECT_EQ(getDIBits(bitmap, 0, 2, small), 0) << "too small a buffer is refused";
    EXPECT_EQ(getDIBits(pen, 0, 1, bits), 0);
    deleteDc(dc);
    deleteObject(bitmap);
    deleteObject(pen);
}

TEST(Objects, HandlesMayBeMadeOnManyThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 200; ++i) {
                GdiHandle pen = createPen(rgb(i, 0, 0));
                DcHandle dc = createCompatibleDc();
                // The order of the conditions matters: the DC has to go before the pen, which
                // could not be deleted while selected.
                if (selectObject(dc, pen) == nullptr || !deleteDc(dc) || !deleteObject(pen))
                    ++failures;
            }
        });
    }
    // The workers hold a reference to `failures`, so they must all finish before it is read and
    // goes out of scope.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
