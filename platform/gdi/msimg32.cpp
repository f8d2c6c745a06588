// The graphics library's three functions on the platform's DCs: triangles and rectangles
// rasterised with 16.16 fixed-point colour steps, constant-opacity blending and transparent
// copies, both with nearest-pixel scaling. Present when the machine's release ships the library.

#include "platform/gdi/msimg32.h"

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/surface.h"
#include "platform/machine/version.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Twice the signed area of (a, b, p): which side of the edge a→b the point p lies on.
std::int64_t edge(const TRIVERTEX& a, const TRIVERTEX& b, std::int64_t px, std::int64_t py) {
    return std::int64_t(b.x - a.x) * (py - a.y) - std::int64_t(b.y - a.y) * (px - a.x);
}

// One channel as a plane over the triangle: value at (x, y) = base + dx × (x − a.x) + dy × (y − a.y).
struct Plane {
    double base;
    double dx;
    double dy;
};

int channel(const TRIVERTEX& v, int which) {
    const std::uint16_t values[3] = {v.Red, v.Green, v.Blue};
    return values[which] >> 8;
}

Plane planeOf(const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c, int which, double area) {
    double db = channel(b, which) - channel(a, which);
    double dc = channel(c, which) - channel(a, which);
    return {double(channel(a, which)), (db * (c.y - a.y) - dc * (b.y - a.y)) / area,
            (dc * (b.x - a.x) - db * (c.x - a.x)) / area};
}

// 16.16 fixed point: a row's colours step by a constant, and a vertex's own pixel, whose value is
// a whole number, rounds back to exactly that number.
constexpr int kFraction = 16;

std::int32_t fixedOf(double value) {
    return std::int32_t(std::llround(value * (1 << kFraction)));
}

std::uint32_t byteOf(std::int32_t fixed) {
    return std::uint32_t(std::clamp((fixed + (1 << (kFraction - 1))) >> kFraction, 0, 255));
}

// Narrows [first, last] to the x where an edge function, `at` at x = `origin` and growing by `step`
// per pixel, stays >= 0. False when no x is left.
bool clipToEdge(std::int64_t at, std::int64_t step, int origin, int& first, int& last) {
    if (step > 0 && at < 0)
        first = int(std::max<std::int64_t>(first, origin + (-at + step - 1) / step));
    else if (step < 0)
        last = at < 0 ? first - 1 : int(std::min<std::int64_t>(last, origin + at / -step));
    else if (step == 0 && at < 0)
        return false;
    return first <= last;
}

// Pixels exactly on an edge belong to the triangle only on its top or left edges, so that triangles
// sharing an edge never both draw it and a rectangle's right and bottom edges stay outside.
bool topLeft(const TRIVERTEX& from, const TRIVERTEX& to) {
    int dy = to.y - from.y;
    return dy < 0 || (dy == 0 && to.x > from.x);
}

// The DC's pixels in its own coordinates: origin and clip in surface terms.
struct Target {
    Surface& surface;
    Point origin;
    Rect clip;
};

void fillTriangle(const Target& t, const TRIVERTEX& a, const TRIVERTEX& first, const TRIVERTEX& second) {
    // Clockwise on screen (positive area), so that inside means every edge function non-negative.
    bool flip = edge(a, first, second.x, second.y) < 0;
    const TRIVERTEX& b = flip ? second : first;
    const TRIVERTEX& c = flip ? first : second;
    std::int64_t area = edge(a, b, c.x, c.y);
    if (area == 0)
        return;
    const Plane planes[3] = {planeOf(a, b, c, 0, double(area)), planeOf(a, b, c, 1, double(area)),
                             planeOf(a, b, c, 2, double(area))};
    const std::int64_t bias0 = topLeft(b, c) ? 0 : -1, bias1 = topLeft(c, a) ? 0 : -1,
                       bias2 = topLeft(a, b) ? 0 : -1;
    const std::int64_t s0 = -(c.y - b.y), s1 = -(a.y - c.y), s2 = -(b.y - a.y);
    // In DC coordinates, inside the clip.
    int x0 = std::max(std::min({a.x, b.x, c.x}), t.clip.left - t.origin.x);
    int x1 = std::min(std::max({a.x, b.x, c.x}), t.clip.right - 1 - t.origin.x);
    int y0 = std::max(std::min({a.y, b.y, c.y}), t.clip.top - t.origin.y);
    int y1 = std::min(std::max({a.y, b.y, c.y}), t.clip.bottom - 1 - t.origin.y);
    for (int y = y0; y <= y1; ++y) {
        int firstX = x0, lastX = x1;
        if (!clipToEdge(edge(b, c, x0, y) + bias0, s0, x0, firstX, lastX) ||
            !clipToEdge(edge(c, a, x0, y) + bias1, s1, x0, firstX, lastX) ||
            !clipToEdge(edge(a, b, x0, y) + bias2, s2, x0, firstX, lastX))
            continue;
        std::uint32_t* line = t.surface.row(y + t.origin.y) + t.origin.x;
        std::int32_t value[3], step[3];
        for (int i = 0; i < 3; ++i) {
            value[i] = fixedOf(planes[i].base + planes[i].dx * (firstX - a.x) + planes[i].dy * (y - a.y));
            step[i] = fixedOf(planes[i].dx);
        }
        for (int x = firstX; x <= lastX; ++x) {
            line[x] = 0xFF000000u | byteOf(value[0]) << 16 | byteOf(value[1]) << 8 | byteOf(value[2]);
            for (int i = 0; i < 3; ++i)
                value[i] += step[i];
        }
    }
}

void fillRectangle(const Target& t, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
    const Rect area = intersectRect(
        offsetRect({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                   t.origin.x, t.origin.y),
        t.clip);
    const TRIVERTEX& from = (vertical ? a.y <= b.y : a.x <= b.x) ? a : b;
    const TRIVERTEX& to = &from == &a ? b : a;
    const int length = vertical ? std::abs(b.y - a.y) : std::abs(b.x - a.x);
    const int start = (vertical ? from.y : from.x) + (vertical ? t.origin.y : t.origin.x);
    auto colourAt = [&](int at) {
        double f = length > 0 ? double(at - start) / length : 0.0;
        std::uint32_t pixel = 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            auto v = std::uint32_t(std::lround(channel(from, i) + f * (channel(to, i) - channel(from, i))));
            pixel |= std::min<std::uint32_t>(v, 255) << (16 - 8 * i);
        }
        return pixel;
    };
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* line = t.surface.row(y);
        for (int x = area.left; x < area.right; ++x)
            line[x] = colourAt(vertical ? y : x);
    }
}

int PLATFORM_WINAPI gradientFill(DcHandle dcHandle, TRIVERTEX* vertices, std::uint32_t vertexCount,
                                 void* mesh, std::uint32_t meshCount, std::uint32_t mode) {
    auto dc = gdi::lookupDc(dcHandle);
    if (!dc || !vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE)
        return 0;
    Target target{*dc->surface, dc->origin, dc->deviceClip()};
    dc->surface->beginPixelAccess();
    for (std::uint32_t i = 0; i < meshCount; ++i) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const auto& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[i];
            if (t.Vertex1 < vertexCount && t.Vertex2 < vertexCount && t.Vertex3 < vertexCount)
                fillTriangle(target, vertices[t.Vertex1], vertices[t.Vertex2], vertices[t.Vertex3]);
            continue;
        }
        const auto& r = static_cast<const GRADIENT_RECT*>(mesh)[i];
        if (r.UpperLeft < vertexCount && r.LowerRight < vertexCount)
            fillRectangle(target, vertices[r.UpperLeft], vertices[r.LowerRight],
                          mode == GRADIENT_FILL_RECT_V);
    }
    dc->surface->endPixelAccess();
    return 1;
}

// The source pixels a scaled copy takes, nearest first: row by row for the target rectangle, each
// the pixel of the source rectangle at the same share of its extent; `present` where the source had
// one. Each target pixel inside the destination's clip goes through `put`.
template <typename Put>
bool scaledCopy(DcHandle dstHandle, int x, int y, int width, int height, DcHandle srcHandle, int xSrc,
                int ySrc, int widthSrc, int heightSrc, Put put) {
    auto dst = gdi::lookupDc(dstHandle);
    auto src = gdi::lookupDc(srcHandle);
    if (!dst || !src || width < 0 || height < 0 || widthSrc < 0 || heightSrc < 0)
        return false;
    if (width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0)
        return true;
    const Rect sourceClip = src->deviceClip();
    const Rect clip = dst->deviceClip();
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    std::vector<bool> present(static_cast<std::size_t>(width));
    for (int j = 0; j < height; ++j) {
        int ty = y + j + dst->origin.y;
        if (ty < clip.top || ty >= clip.bottom)
            continue;
        int sy = ySrc + int(std::int64_t(j) * heightSrc / height) + src->origin.y;
        src->surface->beginPixelAccess();
        for (int i = 0; i < width; ++i) {
            int sx = xSrc + int(std::int64_t(i) * widthSrc / width) + src->origin.x;
            present[std::size_t(i)] = ptInRect(sourceClip, {sx, sy});
            if (present[std::size_t(i)])
                row[std::size_t(i)] = src->surface->row(sy)[sx];
        }
        src->surface->endPixelAccess();
        dst->surface->beginPixelAccess();
        std::uint32_t* line = dst->surface->row(ty);
        for (int i = 0; i < width; ++i) {
            int tx = x + i + dst->origin.x;
            if (tx >= clip.left && tx < clip.right && present[std::size_t(i)])
                line[tx] = put(line[tx], row[std::size_t(i)]);
        }
        dst->surface->endPixelAccess();
    }
    return true;
}

int PLATFORM_WINAPI alphaBlend(DcHandle dst, int x, int y, int width, int height, DcHandle src, int xSrc,
                               int ySrc, int widthSrc, int heightSrc, BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER)
        return 0;
    const std::uint32_t alpha = blend.SourceConstantAlpha;
    return scaledCopy(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc,
                      [alpha](std::uint32_t under, std::uint32_t over) {
                          std::uint32_t pixel = 0xFF000000u;
                          for (int shift : {16, 8, 0}) {
                              std::uint32_t d = (under >> shift) & 0xFF, s = (over >> shift) & 0xFF;
                              pixel |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                          }
                          return pixel;
                      });
}

int PLATFORM_WINAPI transparentBlt(DcHandle dst, int x, int y, int width, int height, DcHandle src, int xSrc,
                                   int ySrc, int widthSrc, int heightSrc, std::uint32_t transparent) {
    const std::uint32_t key = pixelFromColor(transparent & 0xFFFFFF);
    return scaledCopy(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc,
                      [key](std::uint32_t under, std::uint32_t over) {
                          return (over | 0xFF000000u) == key ? under : over | 0xFF000000u;
                      });
}

// A module value that is no pointer of anyone's: the library lives in the platform itself.
char g_module;

} // namespace

GraphicsLibrary loadGraphicsLibrary() {
    // Without a machine, the release a machine is made with (Windows XP).
    OsVersion os;
    getVersionEx(&os);
    if (!osShipsLibrary(os, "msimg32.dll"))
        return {};
    return {&g_module, &gradientFill, &alphaBlend, &transparentBlt};
}

void freeGraphicsLibrary(GraphicsLibrary& library) {
    library = {};
}

} // namespace platform
