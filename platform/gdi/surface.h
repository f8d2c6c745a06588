#pragma once

// A 32-bit image that device contexts draw into: a memory bitmap's pixels, or a window's client
// area. Pixels are opaque 0xFFRRGGBB words, rows top-down.
//
// Ownership: shared (std::shared_ptr) between the bitmap or window that owns it and the device
// contexts drawing into it, so a DC never outlives its pixels.
// Threads: one thread at a time, like the device contexts over it.

#include "platform/base/error.h"
#include "platform/gdi/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Surface {
public:
    // The largest side cairo image surfaces accept.
    static constexpr int maxSide = 32767;

    // A black surface of width x height; non-positive or oversized sides are an error.
    static ErrorOr<std::shared_ptr<Surface>> create(int width, int height);
    // Adopts a cairo ARGB32 image surface (takes over the reference).
    static ErrorOr<std::shared_ptr<Surface>> adopt(cairo_surface_t* surface);

    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rect bounds() const { return {0, 0, m_width, m_height}; }

    // Keeps the overlapping top-left part; new area is black. DCs over the surface stay valid.
    ErrorOr<void> resize(int width, int height);

    // Colour at (x, y), CLR_INVALID outside.
    ColorRef pixel(int x, int y) const;

    // Direct pixel access for the drawing code: call beginPixelAccess before touching rows and
    // endPixelAccess afterwards, so cairo's view and ours agree.
    void beginPixelAccess() const;
    void endPixelAccess() const;
    std::uint32_t* row(int y) const;

    cairo_surface_t* cairoSurface() const { return m_surface; }

    ErrorOr<void> writePng(const std::filesystem::path& path) const;

private:
    explicit Surface(cairo_surface_t*);
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

constexpr std::uint32_t pixelFromColor(ColorRef c) {
    return 0xFF000000u | std::uint32_t(redOf(c)) << 16 | std::uint32_t(greenOf(c)) << 8 | blueOf(c);
}
constexpr ColorRef colorFromPixel(std::uint32_t p) {
    return rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

} // namespace platform
