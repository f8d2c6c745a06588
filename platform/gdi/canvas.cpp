/*
 * Writes solid pixels into a DC's surface, holding pixel access from construction to destruction.
 * Coordinates are shifted by the origin, then clipped; span goes through fill. The clip is taken
 * once, at construction.
 */
#include "platform/gdi/canvas.h"

namespace platform::gdi {

Canvas::Canvas(const DeviceContext& dc)
    : m_surface(*dc.surface), m_origin(dc.origin), m_clip(dc.deviceClip()) {
    m_surface.beginPixelAccess();
}

Canvas::~Canvas() {
    m_surface.endPixelAccess();
}

void Canvas::plot(int x, int y, ColorRef color) {
    Point p{x + m_origin.x, y + m_origin.y};
    if (ptInRect(m_clip, p))
        m_surface.row(p.y)[p.x] = pixelFromColor(color);
}

void Canvas::span(int x0, int x1, int y, ColorRef color) {
    fill({x0, y, x1, y + 1}, color);
}

void Canvas::fill(const Rect& rect, ColorRef color) {
    // The clip is in surface coordinates, so the shift must come before the intersection.
    Rect r = intersectRect(offsetRect(rect, m_origin.x, m_origin.y), m_clip);
    if (r.isEmpty())
        return;
    std::uint32_t pixel = pixelFromColor(color);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = m_surface.row(y);
        std::fill(row + r.left, row + r.right, pixel);
    }
}

} // namespace platform::gdi
