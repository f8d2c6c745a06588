#pragma once

// Copying pixels between device contexts (the role of BitBlt with SRCCOPY): a memory DC's bitmap
// onto a window, or a window's pixels into a bitmap, as controls that paint off screen do.
// Threads: as the DCs.

#include "platform/gdi/dc.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Copies width x height pixels from (xSrc, ySrc) of `src` to (x, y) of `dst`. Pixels outside the
// source's surface or clip are left alone, and so is everything outside the destination's clip.
// Only SRCCOPY is known; false for another operation or an unknown DC.
bool bitBlt(DcHandle dst, int x, int y, int width, int height, DcHandle src, int xSrc, int ySrc,
            std::uint32_t rop);

} // namespace platform
