/*
 * Copies 32-bit bottom-up pixel rows onto a DC. The arguments are checked first, then the loops
 * are narrowed to destination pixels that have source data, and Canvas applies the origin and clip
 * to each pixel.
 */
#include "platform/gdi/dib.h"

#include "platform/gdi/canvas.h"

namespace platform {

namespace {

bool validArguments(int width, int height, int startScan, int scanCount, std::span<const std::uint8_t> bits,
                    const DibHeader& header) {
    if (header.bitCount != 32 || header.width <= 0 || header.height <= 0)
        return false;
    if (width < 0 || height < 0 || startScan < 0 || scanCount <= 0 || startScan >= header.height)
        return false;
    // Dividing the buffer size avoids a product that could overflow; the width is known to be
    // positive by now.
    return bits.size() / 4 / size_t(header.width) >= size_t(scanCount);
}

} // namespace

int setDIBitsToDevice(DcHandle handle, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      int startScan, int scanCount, std::span<const std::uint8_t> bits,
                      const DibHeader& header) {
    auto dc = gdi::lookupDc(handle);
    if (!dc || !validArguments(width, height, startScan, scanCount, bits, header))
        return 0;
    long lastScan = std::min(long(startScan) + scanCount, long(header.height)); // one past
    // Only destination pixels with a source pixel inside the supplied data are visited.
    long dxFirst = std::max(0L, -long(xSrc));
    // With width 10, a picture 8 wide and xSrc 3, dx runs from 0 to 4.
    long dxEnd = std::min(long(width), long(header.width) - xSrc);
    gdi::Canvas canvas(*dc);
    int rows = 0;
    // Destination rows go down while source scan lines, counted from the bottom, go up.
    long dyFirst = std::max(0L, long(height) - 1 - (lastScan - 1 - ySrc));
    long dyEnd = std::min(long(height), long(height) - (startScan - long(ySrc)));
    for (long dy = dyFirst; dy < dyEnd; ++dy) {
        long scan = long(ySrc) + (height - 1 - dy);
        if (scan < startScan || scan >= lastScan || dxFirst >= dxEnd)
            continue;
        const std::uint8_t* row = bits.data() + size_t(scan - startScan) * size_t(header.width) * 4;
        for (long dx = dxFirst; dx < dxEnd; ++dx) {
            const std::uint8_t* p = row + (xSrc + dx) * 4;
            canvas.plot(int(xDest + dx), int(yDest + dy), rgb(p[2], p[1], p[0]));
        }
        // Counts rows visited, even when the clip dropped their pixels.
        ++rows;
    }
    return rows;
}

} // namespace platform
