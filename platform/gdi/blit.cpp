#include "platform/gdi/blit.h"

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

bool isMonochrome(const gdi::DeviceContext& dc) {
    return dc.bitmap && dc.bitmap->monochrome;
}

// How a source pixel reaches the destination's kind of bitmap.
struct Conversion {
    enum Kind { None, ToMono, FromMono } kind = None;
    std::uint32_t background = 0; // ToMono: the source's background; FromMono: white's colour
    std::uint32_t foreground = 0; // FromMono: black's colour
};

Conversion conversionOf(const gdi::DeviceContext& dst, const gdi::DeviceContext& src) {
    bool fromMono = isMonochrome(src), toMono = isMonochrome(dst);
    if (toMono && !fromMono)
        return {Conversion::ToMono, pixelFromColor(src.bkColor), 0};
    if (fromMono && !toMono)
        return {Conversion::FromMono, pixelFromColor(dst.bkColor), pixelFromColor(dst.textColor)};
    return {};
}

std::uint32_t convert(const Conversion& c, std::uint32_t pixel) {
    switch (c.kind) {
    case Conversion::ToMono:
        return (pixel | kBlack) == c.background ? kWhite : kBlack;
    case Conversion::FromMono:
        return (pixel & 0xFFFFFF) ? c.background : c.foreground;
    case Conversion::None:
        break;
    }
    return pixel;
}

std::uint32_t combine(std::uint32_t rop, std::uint32_t destination, std::uint32_t source) {
    switch (rop) {
    case SRCPAINT:
        return destination | source;
    case SRCAND:
        return (destination & source) | kBlack;
    case SRCINVERT:
        return (destination ^ source) | kBlack;
    }
    return source;
}

// The plain copy between two surfaces, row by row: `to` on the destination, less (dx, dy) on
// the source.
void copyRows(const Surface& from, const Surface& to, const Rect& area, int dx, int dy) {
    from.beginPixelAccess();
    to.beginPixelAccess();
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint32_t* in = from.row(row - dy) + (area.left - dx);
        std::copy(in, in + area.width(), to.row(row) + area.left);
    }
    from.endPixelAccess();
    to.endPixelAccess();
}

} // namespace

bool bitBlt(DcHandle dstHandle, int x, int y, int width, int height, DcHandle srcHandle, int xSrc, int ySrc,
            std::uint32_t rop) {
    auto dst = gdi::lookupDc(dstHandle);
    auto src = gdi::lookupDc(srcHandle);
    if (!dst || !src || (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    // The part of the source that exists, then what of it lands inside the destination's clip.
    const Rect from =
        intersectRect(offsetRect({xSrc, ySrc, xSrc + width, ySrc + height}, src->origin.x, src->origin.y),
                      src->deviceClip());
    const int dx = x + dst->origin.x - (xSrc + src->origin.x),
              dy = y + dst->origin.y - (ySrc + src->origin.y);
    const Rect to = intersectRect(offsetRect(from, dx, dy), dst->deviceClip());
    if (to.isEmpty())
        return true;
    const Conversion conversion = conversionOf(*dst, *src);
    const int w = to.width();
    if (rop == SRCCOPY && conversion.kind == Conversion::None && src->surface != dst->surface) {
        copyRows(*src->surface, *dst->surface, to, dx, dy);
        return true;
    }
    // Source and destination may be one surface: read the rows before writing any.
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(to.height()));
    src->surface->beginPixelAccess();
    for (int row = to.top; row < to.bottom; ++row) {
        const std::uint32_t* line = src->surface->row(row - dy) + (to.left - dx);
        std::uint32_t* out = pixels.data() + std::size_t(row - to.top) * std::size_t(w);
        for (int i = 0; i < w; ++i)
            out[i] = convert(conversion, line[i]);
    }
    src->surface->endPixelAccess();
    dst->surface->beginPixelAccess();
    for (int row = to.top; row < to.bottom; ++row) {
        std::uint32_t* line = dst->surface->row(row) + to.left;
        const std::uint32_t* in = pixels.data() + std::size_t(row - to.top) * std::size_t(w);
        for (int i = 0; i < w; ++i)
            line[i] = combine(rop, line[i], in[i]);
    }
    dst->surface->endPixelAccess();
    return true;
}

} // namespace platform
