// The pictures: uncompressed .bmp files named "<id>_<name>.bmp", turned into the store's
// bottom-up 32-bit layout.

#include "tools/kzpack/sourcefiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace kzpack {

namespace {

using platform::Error;
using platform::ErrorOr;

// Turns a folder of numbered .bmp files into pictures in the store's layout. readBitmaps takes the
// id and name from each file name, reads the whole file into memory and hands the bytes to
// decodeBmp, which checks the header fields before it touches a pixel. The first bad file ends the
// run with an error that carries its path, so a caller gets the full list or none of it. The
// little-endian readers below do no bounds checks and rely on decodeBmp's size test.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;
// Pictures larger than this are not panel pictures; the bound also keeps the arithmetic small.
constexpr int32_t kMaxSide = 4096;

// Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would not
// fit a signed int. The bytes 28 00 00 00 (hex) give 40.
uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

uint16_t u16(const std::vector<uint8_t>& d, size_t at) {
    return uint16_t(d[at] | d[at + 1] << 8);
}

} // namespace

ErrorOr<Picture> decodeBmp(const std::vector<uint8_t>& file) {
    // The size test comes first: 54 bytes cover each header field read below, the last of which
    // ends at byte 34.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return Error("not a .bmp file");
    uint32_t pixelOffset = u32(file, 10);
    uint32_t infoSize = u32(file, 14);
    auto width = int32_t(u32(file, 18));
    auto height = int32_t(u32(file, 22));
    uint16_t bitsPerPixel = u16(file, 28);
    uint32_t compression = u32(file, 30);
    // Longer headers pass too: their first 40 bytes hold the same fields, and the pixels are found
    // through pixelOffset, not through the header's length.
    if (infoSize < kInfoHeaderSize)
        return Error("old-style .bmp header; save it with a 40-byte header");
    if (compression != kUncompressed || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return Error("only uncompressed 24- or 32-bit pictures are supported");
    bool topDown = height < 0;
    // The negative of the smallest height would overflow; it is out of range anyway.
    if (width <= 0 || height == 0 || height < -kMaxSide || width > kMaxSide || height > kMaxSide)
        return Error("picture size outside 1.." + std::to_string(kMaxSide));
    if (topDown)
        height = -height;

    size_t bytesPerPixel = bitsPerPixel / 8;
    // File rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15
    // + 3) & ~3 gives 16.
    size_t rowSize = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (pixelOffset > file.size() || file.size() - pixelOffset < rowSize * size_t(height))
        return Error("the pixel data is cut short");

    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int32_t row = 0; row < height; ++row) {
        // The store keeps the bottom row first, as a bottom-up file does.
        int32_t sourceRow = topDown ? height - 1 - row : row;
        const uint8_t* source = file.data() + pixelOffset + size_t(sourceRow) * rowSize;
        uint8_t* target = picture.pixels.data() + size_t(row) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            std::copy_n(source + size_t(x) * bytesPerPixel, 3, target + size_t(x) * 4);
            // The fourth byte is cleared even for 32-bit sources, so whatever the file held there
            // does not reach the store.
            target[size_t(x) * 4 + 3] = 0;
        }
    }
    return picture;
}

ErrorOr<std::vector<BitmapEntry>> readBitmaps(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return Error("cannot list " + folder.string() + ": " + error.message());
    std::vector<BitmapEntry> bitmaps;
    std::set<uint32_t> seen;
    for (const auto& entry : entries) {
        const auto& path = entry.path();
        if (path.extension() != ".bmp")
            continue;
        std::string stem = path.stem().string();
        size_t underscore = stem.find('_');
        // Without an underscore find gives npos, and the minimum makes the whole stem the id:
        // "12.bmp" has id 12 and an empty name.
        size_t digits = std::min(underscore, stem.size());
        // Nine digits at the most keep the id within 32 bits and stoul from throwing.
        if (digits == 0 || digits > 9 || !std::all_of(stem.begin(), stem.begin() + long(digits), isDigit))
            return Error(path.string() + ": name it <id>_<name>.bmp");
        auto id = uint32_t(std::stoul(stem.substr(0, digits)));
        // Ids are compared as numbers, so "7_a.bmp" and "007_b.bmp" clash.
        if (id == 0 || !seen.insert(id).second)
            return Error(path.string() + ": id 0 or an id used twice");
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.eof() && !file)
            return Error("cannot read " + path.string());
        auto picture = decodeBmp(bytes);
        if (picture.isError())
            return Error(path.string() + ": " + picture.error().message());
        std::string name = underscore == std::string::npos ? "" : stem.substr(underscore + 1);
        bitmaps.push_back({id, name, picture.releaseValue()});
    }
    // A directory is listed in no particular order; sorting by the unique ids gives the same
    // result on each run.
    std::sort(bitmaps.begin(), bitmaps.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return bitmaps;
}

} // namespace kzpack
