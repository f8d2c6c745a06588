#pragma once

// The drawing context every skinnable window paints with: a DC of the framework (it owns nothing)
// with gradients, alpha blending, transparent copies and three-dimensional frames on top of the
// system's drawing. While it lives it holds a reference on the system's graphics library
// (coolgraphics.h); which way each operation draws follows what the machine's system offers.
// Rectangles are the platform's (right and bottom outside).
//
// Threads: the GUI thread. The DC is the caller's and must outlive the context.

#include "cpl/cool/coolcolors.h"

#include "framework/dc.h"

#include <optional>
#include <string_view>

namespace cool {

using platform::Point;
using platform::Rect;

class CCoolDC : public fw::CDC {
public:
    explicit CCoolDC(platform::DcHandle dc);
    ~CCoolDC() override;

    // Edge colour `a`, centre colour `b`, brightest at `light` (moved 2 pixels inside) or, without
    // one, near the top-left. `corners`: the four corners are `a`; else the corners and edge
    // midpoints are mixed by their distance to the light point. Without the system's gradient
    // function: two bands, `b` at the top and bottom edges and `a` in the middle, line by line.
    void GradientRect(const Rect& rect, ColorRef a, ColorRef b, std::optional<Point> light,
                      bool corners) const;
    // Two bands from `a` at the outer edges to `b` in the middle: left and right halves when
    // horizontal, top and bottom halves otherwise.
    void MirrorGradient(const Rect& rect, ColorRef a, ColorRef b, bool horizontal) const;
    // A plain copy when the system has no blending.
    void AlphaBlend(const Rect& target, const fw::CDC& source, const Rect& sourceRect, int opacity) const;
    // Copies leaving out `transparent`; through a monochrome mask when the system offers no
    // transparent copy (and always on the 95 family), which copies without scaling.
    void TransparentCopy(const Rect& target, const fw::CDC& source, const Rect& sourceRect,
                         ColorRef transparent) const;
    // One line of text in `rect` in `color`, drawText's formats, transparent background.
    void DrawTextIn(const Rect& rect, std::string_view text, ColorRef color, unsigned format) const;

private:
    void bands(const Rect& rect, ColorRef outer, ColorRef middle, bool horizontal) const;
    void maskCopy(const Rect& target, const fw::CDC& source, const Rect& sourceRect,
                  ColorRef transparent) const;
};

// The point GradientRect draws its brightest spot at: `light` moved at least 2 pixels inside
// `rect`, or left + width / 16 + 1, top + height / 16 + 1 without one.
Point gradientCentre(const Rect& rect, std::optional<Point> light);

// Rectangle helpers.
inline Rect rectOf(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}
inline Rect inset(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}
inline Point centreOf(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace cool
