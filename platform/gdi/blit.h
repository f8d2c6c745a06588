#pragma once

// Copying pixels between device contexts (the role of BitBlt with SRCCOPY): a memory DC's bitmap
// onto a window, or a window's pixels into a bitmap, as controls that paint off screen do.
// Threads: as the DCs.

#include "platform/gdi/dc.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;  // destination OR source
constexpr std::uint32_t SRCAND = 0x008800C6;    // destination AND source
constexpr std::uint32_t SRCINVERT = 0x00660046; // destination XOR source

// Copies width x height pixels from (xSrc, ySrc) of `src` to (x, y) of `dst`, combined with the
// destination's pixels by the raster operation. Pixels outside the source's surface or clip are
// left alone, and so is everything outside the destination's clip. Between a monochrome bitmap's
// DC (objects.h) and a colour one the pixels convert as the system converts them: into a
// monochrome DC, the source's background colour becomes white and every other colour black; out
// of one, black becomes the destination's text colour and white its background colour. False for
// another operation or an unknown DC.
bool bitBlt(DcHandle dst, int x, int y, int width, int height, DcHandle src, int xSrc, int ySrc,
            std::uint32_t rop);

} // namespace platform
