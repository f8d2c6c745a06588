/*
 * Wraps a cairo ARGB32 image whose pixels are also read and written directly. Images enter through
 * create or adopt, which both check the size, and the Surface then holds the cairo reference until
 * its destructor. Because cairo and direct access share the memory, cairo is flushed before rows
 * are touched and told the image is dirty after they are written.
 */
#include "platform/gdi/surface.h"

#include <cairo.h>
#include <cstring>

namespace platform {

namespace {

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= Surface::maxSide && height <= Surface::maxSide;
}

ErrorOr<cairo_surface_t*> newImage(int width, int height) {
    if (!validSize(width, height))
        return Error("bad surface size " + std::to_string(width) + "x" + std::to_string(height));
    // On failure cairo returns a surface in an error state, not null, so the status is what must
    // be tested.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Error("cannot allocate a surface of " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Opaque black, as a fresh bitmap is.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        // Stepping by stride, in bytes, rather than by width respects cairo's row layout. cairo
        // starts with zeroed pixels, which would be transparent, hence the explicit alpha.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        std::fill(row, row + width, 0xFF000000u);
    }
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

Surface::Surface(cairo_surface_t* surface)
    : m_surface(surface), m_width(cairo_image_surface_get_width(surface)),
      m_height(cairo_image_surface_get_height(surface)) {}

Surface::~Surface() {
    cairo_surface_destroy(m_surface);
}

ErrorOr<std::shared_ptr<Surface>> Surface::create(int width, int height) {
    cairo_surface_t* s = TRY(newImage(width, height));
    return std::shared_ptr<Surface>(new Surface(s));
}

// Consumes the reference even on failure, so the caller must not destroy the surface in either
// case. The status and type tests come before the image-specific queries.
ErrorOr<std::shared_ptr<Surface>> Surface::adopt(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        !validSize(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface))) {
        cairo_surface_destroy(surface);
        return Error("not a 32-bit image surface");
    }
    return std::shared_ptr<Surface>(new Surface(surface));
}

ErrorOr<void> Surface::resize(int width, int height) {
    if (width == m_width && height == m_height)
        return {};
    // Made before the old image is released, so a failure leaves this surface as it was.
    cairo_surface_t* fresh = TRY(newImage(width, height));
    cairo_surface_flush(m_surface);
    cairo_surface_flush(fresh);
    int keepW = std::min(width, m_width);
    int keepH = std::min(height, m_height);
    unsigned char* dst = cairo_image_surface_get_data(fresh);
    int dstStride = cairo_image_surface_get_stride(fresh);
    // row() still addresses the old image here, as m_surface is replaced only after the copy.
    // Pointers obtained earlier from row() or cairoSurface() are stale once resize has replaced
    // the image.
    for (int y = 0; y < keepH; ++y)
        std::memcpy(dst + y * dstStride, row(y), size_t(keepW) * 4);
    cairo_surface_mark_dirty(fresh);
    cairo_surface_destroy(m_surface);
    m_surface = fresh;
    m_width = width;
    m_height = height;
    return {};
}

void Surface::beginPixelAccess() const {
    cairo_surface_flush(m_surface);
}
void Surface::endPixelAccess() const {
    cairo_surface_mark_dirty(m_surface);
}

// Does no range check: y must lie in 0 to m_height - 1, and the caller does the flushing.
std::uint32_t* Surface::row(int y) const {
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    return reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(m_surface));
}

ColorRef Surface::pixel(int x, int y) const {
    if (!ptInRect(bounds(), {x, y}))
        return CLR_INVALID;
    cairo_surface_flush(m_surface);
    // The alpha byte is dropped and the channel order reversed: 0xFFFF8000 becomes 0x000080FF.
    return colorFromPixel(row(y)[x]);
}

ErrorOr<void> Surface::writePng(const std::filesystem::path& path) const {
    cairo_surface_flush(m_surface);
    cairo_status_t status = cairo_surface_write_to_png(m_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return Error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    return {};
}

} // namespace platform
