#pragma once

// Pixel writes for one drawing call on a DC: DC coordinates in, clipped to the DC's clip and the
// surface, straight into the surface's rows. Lives on the stack of one call; one thread.

#include "platform/gdi/dc_internal.h"

namespace platform::gdi {

class Canvas {
public:
    explicit Canvas(const DeviceContext& dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void plot(int x, int y, ColorRef color);
    // Pixels x0 <= x < x1 of row y.
    void span(int x0, int x1, int y, ColorRef color);
    void fill(const Rect& rect, ColorRef color);

private:
    const Surface& m_surface;
    Point m_origin;
    Rect m_clip; // surface coordinates
};

} // namespace platform::gdi
