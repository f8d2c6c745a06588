#include "platform/gdi/blit.h"

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/surface.h"

#include <vector>

namespace platform {

bool bitBlt(DcHandle dstHandle, int x, int y, int width, int height, DcHandle srcHandle, int xSrc, int ySrc,
            std::uint32_t rop) {
    auto dst = gdi::lookupDc(dstHandle);
    auto src = gdi::lookupDc(srcHandle);
    if (!dst || !src || rop != SRCCOPY)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    Rect from =
        intersectRect(offsetRect({xSrc, ySrc, xSrc + width, ySrc + height}, src->origin.x, src->origin.y),
                      src->deviceClip());
    Rect to = dst->deviceClip();
    // Source and destination may be one surface: read the rows before writing any.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0);
    std::vector<bool> present(pixels.size(), false);
    src->surface->beginPixelAccess();
    for (int row = from.top; row < from.bottom; ++row)
        for (int col = from.left; col < from.right; ++col) {
            std::size_t at = std::size_t(row - src->origin.y - ySrc) * width + (col - src->origin.x - xSrc);
            pixels[at] = src->surface->row(row)[col];
            present[at] = true;
        }
    src->surface->endPixelAccess();
    dst->surface->beginPixelAccess();
    for (int j = 0; j < height; ++j) {
        int row = y + j + dst->origin.y;
        if (row < to.top || row >= to.bottom)
            continue;
        std::uint32_t* line = dst->surface->row(row);
        for (int i = 0; i < width; ++i) {
            int col = x + i + dst->origin.x;
            std::size_t at = std::size_t(j) * width + i;
            if (col >= to.left && col < to.right && present[at])
                line[col] = pixels[at];
        }
    }
    dst->surface->endPixelAccess();
    return true;
}

} // namespace platform
