/*
 * Turns the bytes of a BMP file into a new Surface. readBmp reads the header fields, rejects
 * formats and sizes it does not handle, checks that the pixel data is all there, and only then
 * creates the surface and converts row by row. Rows are written top-down whatever their order in
 * the file.
 */
#include "platform/gdi/bmp_reader.h"

namespace platform::gdi {

namespace {

constexpr size_t fileHeaderSize = 14;
constexpr size_t infoHeaderSize = 40;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

// Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
// matters. The index is not checked here.
std::uint32_t u32(std::span<const std::uint8_t> d, size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> d, size_t at) {
    return std::uint16_t(d[at] | d[at + 1] << 8);
}

// 32-bit files may say BI_BITFIELDS; only the ordinary B, G, R byte order is taken.
bool standardMasks(std::span<const std::uint8_t> file, std::uint32_t headerSize) {
    // Offset 54 suits both layouts: the masks follow a 40-byte header, or are the first fields
    // past those 40 bytes inside a longer one.
    size_t at = fileHeaderSize + infoHeaderSize;
    if (headerSize == infoHeaderSize && file.size() < at + 12)
        return false;
    if (headerSize != infoHeaderSize && headerSize < infoHeaderSize + 12)
        return false;
    return u32(file, at) == 0xFF0000 && u32(file, at + 4) == 0xFF00 && u32(file, at + 8) == 0xFF;
}

} // namespace

ErrorOr<std::shared_ptr<Surface>> readBmp(std::span<const std::uint8_t> file) {
    if (file.size() < fileHeaderSize + infoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return Error("not a BMP file");
    std::uint32_t dataOffset = u32(file, 10);
    std::uint32_t headerSize = u32(file, 14);
    std::int32_t width = std::int32_t(u32(file, 18));
    std::int32_t height = std::int32_t(u32(file, 22));
    std::uint16_t bitCount = u16(file, 28);
    std::uint32_t compression = u32(file, 30);
    if (headerSize < infoHeaderSize)
        return Error("unsupported BMP header");
    if (bitCount != 24 && bitCount != 32)
        return Error("only 24- and 32-bit BMP files are read");
    bool plain = compression == BI_RGB ||
                 (compression == BI_BITFIELDS && bitCount == 32 && standardMasks(file, headerSize));
    if (!plain)
        return Error("compressed BMP files are not read");
    // INT32_MIN has no positive counterpart, so it must be ruled out before std::abs is applied.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > Surface::maxSide ||
        std::abs(height) > Surface::maxSide)
        return Error("bad BMP size");
    bool bottomUp = height > 0;
    int rows = std::abs(height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes for 9
    // bytes of colour.
    size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
    // The offset is compared first so the subtraction cannot wrap, and dividing avoids a product
    // of rows and stride.
    if (dataOffset > file.size() || (file.size() - dataOffset) / stride < size_t(rows))
        return Error("BMP file is truncated");

    auto surface = TRY(Surface::create(width, rows));
    surface->beginPixelAccess();
    size_t bytesPerPixel = bitCount / 8;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = file.data() + dataOffset + size_t(bottomUp ? rows - 1 - y : y) * stride;
        std::uint32_t* dst = surface->row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = src + size_t(x) * bytesPerPixel;
            // Bytes are stored B, G, R; the fourth byte of a 32-bit pixel is ignored.
            dst[x] = pixelFromColor(rgb(p[2], p[1], p[0]));
        }
    }
    surface->endPixelAccess();
    return surface;
}

} // namespace platform::gdi
