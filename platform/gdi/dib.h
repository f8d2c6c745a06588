#pragma once

// Copying device-independent pixel data onto a device context.
// Threads: as the DC.

#include "platform/gdi/dc.h"

#include <cstdint>
#include <span>

namespace platform {

// Only 32-bit uncompressed bottom-up data is accepted: rows of `width` pixels (B, G, R, unused),
// the first row in memory being the bottom of the picture.
struct DibHeader {
    int width = 0;
    int height = 0; // positive: bottom-up
    int bitCount = 32;
};

// Copies the source rectangle whose lower-left corner is (xSrc, ySrc) (counted from the bottom
// of the picture) and whose size is width x height to (xDest, yDest). `bits` holds scan lines
// startScan .. startScan + scanCount - 1 of the picture. Pixels outside the supplied scan lines,
// outside the picture or outside the DC's clip are skipped. Returns the number of rows copied,
// 0 on bad arguments (including `bits` shorter than scanCount rows).
int setDIBitsToDevice(DcHandle dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      int startScan, int scanCount, std::span<const std::uint8_t> bits,
                      const DibHeader& header);

} // namespace platform
