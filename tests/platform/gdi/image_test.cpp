/*
 * Builds small BMP files byte by byte, loads them and compares the pixels, then writes bitmaps as
 * PNG and loads them again. One known 2 x 2 picture serves both formats, and the damaged files are
 * made by changing single fields of the valid one. Loaded bitmaps are handles that the tests
 * release after reading their surface.
 */
#include "paint_fixture.h"

#include <fstream>

using namespace paint_test;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests with different names do not share a folder
        // that TearDown removes.
        folder = std::filesystem::temp_directory_path() /
                 ("arcus_gdi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path folder;
};

// Stores the lowest byte first, as BMP headers need: 54 becomes 36 00 00 00 in hex. The vector
// must already reach at + 4.
void put32(std::vector<std::uint8_t>& v, size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = std::uint8_t(x >> (8 * i));
}

// A bottom-up BMP of 2 x 2 pixels: top row red, blue; bottom row green, white.
std::vector<std::uint8_t> bmp(int bitCount) {
    int bytes = bitCount / 8;
    // Rows are padded to a multiple of 4 bytes: at 24 bits, 6 bytes become 8; at 32 bits, 8 stay
    // 8. Either way the file has 54 + 16 = 70 bytes.
    int stride = (2 * bytes + 3) / 4 * 4;
    // Zero-filled, so fields not set below, such as the compression at 30, stay 0.
    std::vector<std::uint8_t> file(54 + 2 * stride);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, std::uint32_t(file.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, 2);
    put32(file, 22, 2);
    file[26] = 1;
    file[28] = std::uint8_t(bitCount);
    // Row 0 is the bottom row, and colours are stored blue, green, red. At 24 bits, pixel (1, 1)
    // starts at 54 + 8 + 3 = 65.
    auto pixel = [&](int row, int x, ColorRef c) {
        size_t at = 54 + size_t(row) * stride + size_t(x) * bytes;
        file[at] = blueOf(c);
        file[at + 1] = greenOf(c);
        file[at + 2] = redOf(c);
    };
    pixel(0, 0, green);
    pixel(0, 1, white);
    pixel(1, 0, red);
    pixel(1, 1, blue);
    return file;
}

void expectPicture(GdiHandle bitmap) {
    ASSERT_NE(bitmap, nullptr);
    auto surface = bitmapSurface(bitmap);
    ASSERT_EQ(surface->width(), 2);
    ASSERT_EQ(surface->height(), 2);
    EXPECT_EQ(surface->pixel(0, 0), red);
    EXPECT_EQ(surface->pixel(1, 0), blue);
    EXPECT_EQ(surface->pixel(0, 1), green);
    EXPECT_EQ(surface->pixel(1, 1), white);
}

TEST_F(ImageFiles, ReadsUncompressedBmp) {
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        writeFile("p.bmp", bmp(bits));
        GdiHandle bitmap = loadImageFile(folder / "p.bmp");
        expectPicture(bitmap);
        deleteObject(bitmap);
    }
}

TEST_F(ImageFiles, RefusesBadFiles) {
    auto truncated = bmp(24);
    // Leaves 67 of 70 bytes: the two padding bytes go, and so does byte 67, the red of the last
    // pixel.
    truncated.resize(truncated.size() - 3);
    auto compressed = bmp(24);
    put32(compressed, 30, 1);
    auto hugeWidth = bmp(32);
    // At 4 bytes a pixel, this width overflows a 32-bit row size.
    put32(hugeWidth, 18, 0x7FFFFFFF);
    auto badOffset = bmp(32);
    // Adding the 16 bytes of pixels wraps to 0 in 32 bits, so a bounds check in that width would
    // let it through.
    put32(badOffset, 10, 0xFFFFFFF0);
    auto eightBit = bmp(24);
    eightBit[28] = 8;
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"truncated", truncated},
        {"compressed", compressed},
        {"huge width", hugeWidth},
        {"bad offset", badOffset},
        {"8-bit", eightBit},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        writeFile("bad.bmp", bytes);
        EXPECT_EQ(loadImageFile(folder / "bad.bmp"), nullptr);
    }
    EXPECT_EQ(loadImageFile(folder / "missing.bmp"), nullptr);
    EXPECT_EQ(loadImageFile(folder), nullptr) << "a folder";
}

TEST_F(ImageFiles, PngRoundTripKeepsEveryPixel) {
    writeFile("p.bmp", bmp(32));
    GdiHandle original = loadImageFile(folder / "p.bmp");
    ASSERT_NE(original, nullptr);
    ASSERT_FALSE(writePng(*bitmapSurface(original), folder / "p.png").isError());
    GdiHandle reread = loadImageFile(folder / "p.png");
    expectPicture(reread);
    deleteObject(original);
    deleteObject(reread);

    auto surface = Surface::create(1, 1).releaseValue();
    // The writer reports an error for a missing folder and does not create it.
    EXPECT_TRUE(writePng(*surface, folder / "no" / "such" / "folder.png").isError());
}

TEST_F(ImageFiles, DrawnPicturesSurviveThePngRoundTrip) {
    MemoryDc mem(30, 20);
    Selected pen(mem.dc, createPen(blue));
    Selected brush(mem.dc, createSolidBrush(green));
    ellipse(mem.dc, 2, 2, 28, 18);
    ASSERT_FALSE(writePng(*bitmapSurface(mem.bitmap), folder / "shot.png").isError());
    GdiHandle reread = loadImageFile(folder / "shot.png");
    ASSERT_NE(reread, nullptr);
    auto surface = bitmapSurface(reread);
    // The assertion stops at the first differing pixel instead of reporting up to 600.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(surface->pixel(x, y), mem.at(x, y)) << x << "," << y;
    }
    deleteObject(reread);
}

} // namespace
