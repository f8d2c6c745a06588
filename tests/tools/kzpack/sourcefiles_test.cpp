/*
 * Tests the readers that turn kzpack's source files, namely strings, palette and bitmaps, into
 * data in memory. Bitmap input is built byte by byte with bmp24 and then damaged one field at a
 * time, while text input is written into a folder of the test's own. Good input is compared value
 * by value; bad input must produce an error, and for text files one that says what is wrong and,
 * where a single line is at fault, which line.
 */
#include "tools/kzpack/sourcefiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stores v low byte first, the byte order of .bmp headers: 54 becomes 36 00 00 00. The vector is
// not grown, so it must already hold at + 4 bytes.
void put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 24-bit .bmp of width x height whose pixel (x, y) from the top is (x, y, x + y) as red, green,
// blue; rows stored bottom-up unless topDown.
std::vector<uint8_t> bmp24(int32_t width, int32_t height, bool topDown) {
    // Rows of a .bmp are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12,
    // width 2 needs 6 and takes 8.
    size_t rowSize = (size_t(width) * 3 + 3) & ~size_t(3);
    // The pixels start after a 14-byte file header and a 40-byte info header. Header fields not
    // set below, such as the file size at offset 2, also keep 0xEE, so decodeBmp has to accept a
    // picture without relying on them.
    std::vector<uint8_t> d(54 + rowSize * size_t(height), 0xEE); // padding must not be copied
    d[0] = 'B';
    d[1] = 'M';
    put32(d, 10, 54);
    put32(d, 14, 40);
    put32(d, 18, uint32_t(width));
    // A negative height marks rows stored from the top down.
    put32(d, 22, uint32_t(topDown ? -height : height));
    d[26] = 1;
    d[27] = 0;
    d[28] = 24;
    d[29] = 0;
    put32(d, 30, 0);
    for (int32_t y = 0; y < height; ++y) {
        // With height 2 and bottom-up storage, y = 0 lands in stored row 1 and y = 1 in row 0.
        size_t row = size_t(topDown ? y : height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = d.data() + 54 + row * rowSize + size_t(x) * 3;
            p[0] = uint8_t(x + y);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x);
        }
    }
    return d;
}

// The folder is named after the running test, so tests do not see each other's files, and SetUp
// clears whatever an earlier run left there.
class KzpackFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("kzpack_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Binary mode keeps line ends such as \r\n exactly as given. A name with a subfolder needs
    // that subfolder to exist already.
    fs::path write(const std::string& name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
    fs::path folder;
};

} // namespace

TEST(KzpackBmp, BottomUpAndTopDownGiveTheSameBottomUpPixels) {
    for (bool topDown : {false, true}) {
        auto picture = kzpack::decodeBmp(bmp24(3, 2, topDown));
        ASSERT_FALSE(picture.isError()) << picture.error().message();
        EXPECT_EQ(picture.value().width, 3);
        EXPECT_EQ(picture.value().height, 2);
        // First the bottom row (y = 1 from the top), blue green red and a zero byte per pixel.
        std::vector<uint8_t> expected = {1, 1, 0, 0, 2, 1, 1, 0, 3, 1, 2, 0,
                                         0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2, 0};
        // The first pixel is x = 0, y = 1: blue 0 + 1, green 1, red 0. Each output row is 12 bytes
        // for three pixels, with none of the 0xEE padding in it.
        EXPECT_EQ(picture.value().pixels, expected) << (topDown ? "top-down" : "bottom-up");
    }
}

TEST(KzpackBmp, DamagedOrUnsupportedFilesAreRefused) {
    auto cut = bmp24(3, 2, false);
    // The file shrinks from 78 to 77 bytes. The lost byte is mere row padding, yet the picture
    // must still be refused.
    cut.pop_back();
    auto paletted = bmp24(3, 2, false);
    paletted[28] = 8;
    auto compressed = bmp24(3, 2, false);
    compressed[30] = 1;
    auto huge = bmp24(3, 2, false);
    // This height has no positive counterpart in 32 bits, so it cannot simply be negated like
    // other top-down heights.
    put32(huge, 22, 0x80000000u); // the most negative height
    auto offsetPast = bmp24(3, 2, false);
    // Added up in 32 bits, this offset plus the 24 pixel bytes would wrap round to 8 and seem to
    // fit the file, so the bounds check must not overflow.
    put32(offsetPast, 10, 0xFFFFFFF0u);
    const std::vector<std::vector<uint8_t>> cases = {{},         {'B', 'M'}, cut,       paletted,
                                                     compressed, huge,       offsetPast};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(kzpack::decodeBmp(cases[i]).isError()) << i;
}

TEST(KzpackText, Escapes) {
    EXPECT_EQ(kzpack::unescape(R"(a\rb\\c\nd)").value(), "a\rb\\c\nd");
    EXPECT_TRUE(kzpack::unescape(R"(bad\q)").isError());
    // A backslash at the very end has no character to escape and is an error, not a literal
    // backslash.
    EXPECT_TRUE(kzpack::unescape(R"(ends\)").isError());
}

TEST_F(KzpackFiles, StringsAreReadWithTheirIdsNamesAndTexts) {
    auto path =
        write("strings.txt", "# comment\n\n3 close Close\r\n2 about_text The \"X\"\\rsecond line\n9 empty\n");
    auto strings = kzpack::readStrings(path);
    ASSERT_FALSE(strings.isError()) << strings.error().message();
    // Comment and blank lines yield no entry, and the rest keep the order of the file, 3, 2, 9,
    // rather than being sorted by id. The \r\n line end must not leak into "Close", while the
    // written-out \r in the second text becomes a real carriage return. An entry with no text is
    // valid and gives an empty string.
    ASSERT_EQ(strings.value().size(), 3u);
    EXPECT_EQ(strings.value()[0].id, 3u);
    EXPECT_EQ(strings.value()[0].text, "Close");
    EXPECT_EQ(strings.value()[1].name, "about_text");
    EXPECT_EQ(strings.value()[1].text, "The \"X\"\rsecond line");
    EXPECT_EQ(strings.value()[2].text, "");
}

TEST_F(KzpackFiles, BadSourcesNameTheLine) {
    // The file name also decides which reader runs, and mention is a part of the message that has
    // to appear in it.
    struct Case {
        const char* file;
        const char* content;
        const char* mention;
    };
    // The :N: prefix is the line at fault, so the duplicate id is reported at its second
    // appearance. The palette holding just index 0 has no faulty line; the message there concerns
    // the file as a whole.
    const Case cases[] = {
        {"strings.txt", "1 a A\n1 b B\n", ":2: id 1 appears twice"},
        {"strings.txt", "0 a A\n", ":1: id outside"},
        {"strings.txt", "x a A\n", ":1: expected"},
        {"strings.txt", "4 a bad\\q\n", ":1: unknown escape"},
        {"palette.txt", "0 1 2 3 face\n", "every index 0..14"},
        {"palette.txt", "15 1 2 3 x\n", ":1: index outside"},
        {"palette.txt", "0 1 2 300 x\n", ":1: colour channel"},
    };
    for (const auto& c : cases) {
        auto path = write(c.file, c.content);
        std::string message = std::string(c.file) == "strings.txt"
                                  ? kzpack::readStrings(path).error().message()
                                  : kzpack::readPalette(path).error().message();
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
    }
    EXPECT_TRUE(kzpack::readStrings(folder / "missing.txt").isError());
}

TEST_F(KzpackFiles, BitmapsComeInIdOrderWithTheirNames) {
    fs::create_directories(folder / "bitmaps");
    // Created in descending id order, so the ascending result does not simply mirror the order of
    // creation. The file name splits at the underscore: 72_header.bmp gives id 72 and name header.
    for (const char* name : {"73_about.bmp", "72_header.bmp"}) {
        auto bytes = bmp24(2, 2, false);
        std::ofstream(folder / "bitmaps" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    write("bitmaps/notes.txt", "ignored");
    auto bitmaps = kzpack::readBitmaps(folder / "bitmaps");
    ASSERT_FALSE(bitmaps.isError()) << bitmaps.error().message();
    ASSERT_EQ(bitmaps.value().size(), 2u);
    EXPECT_EQ(bitmaps.value()[0].id, 72u);
    EXPECT_EQ(bitmaps.value()[0].name, "header");
    EXPECT_EQ(bitmaps.value()[1].id, 73u);

    // Unlike notes.txt, a .bmp file cannot be passed over: this one has no id in its name and
    // nothing after the signature, and it makes the whole folder fail.
    write("bitmaps/header.bmp", "BM");
    EXPECT_TRUE(kzpack::readBitmaps(folder / "bitmaps").isError());
}
