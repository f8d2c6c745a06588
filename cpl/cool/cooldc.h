#pragma once

// The drawing context every skinnable window paints with: a painter over a 32-bit image with
// gradients, alpha blending, transparent copies and three-dimensional frames. While it lives it
// holds a reference on the system's graphics library (coolgraphics.h); which way each operation
// draws follows what the machine's system offers. Rectangles are QRects (right and bottom are
// left + width and top + height, exclusive, in this context's terms).
//
// Threads: the GUI thread. The image is the caller's and must outlive the context.

#include "cpl/cool/coolcolors.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <optional>

namespace cool {

QColor toQColor(ColorRef color);
ColorRef fromQColor(const QColor& color);

class CCoolDC {
public:
    explicit CCoolDC(QImage& target);
    ~CCoolDC();
    CCoolDC(const CCoolDC&) = delete;
    CCoolDC& operator=(const CCoolDC&) = delete;

    QImage& image() { return m_image; }
    // For text and shapes; opened on first use and closed before the context writes pixels itself.
    QPainter& painter();

    // Edge colour `a`, centre colour `b`, brightest at `light` (moved 2 pixels inside) or, without
    // one, near the top-left. `corners`: the four corners are `a`; else the corners and edge
    // midpoints are mixed by their distance to the light point. Without the system's gradient
    // function: two bands, `b` at the top and bottom edges and `a` in the middle, line by line.
    void GradientRect(const QRect& rect, ColorRef a, ColorRef b, std::optional<QPoint> light, bool corners);
    // Two bands from `a` at the outer edges to `b` in the middle: left and right halves when
    // horizontal, top and bottom halves otherwise.
    void MirrorGradient(const QRect& rect, ColorRef a, ColorRef b, bool horizontal);
    // A plain copy when the system has no blending.
    void AlphaBlend(const QRect& target, const QImage& source, const QRect& sourceRect, int opacity);
    // Copies leaving out `transparent`; through a monochrome mask when the system offers no
    // transparent copy (and always on the 95 family).
    void TransparentCopy(const QRect& target, const QImage& source, const QRect& sourceRect,
                         ColorRef transparent);
    // One-pixel frame just inside `rect`: top and left in `topLeft`, bottom and right in `bottomRight`.
    void Draw3dRect(const QRect& rect, ColorRef topLeft, ColorRef bottomRight);
    void FillSolidRect(const QRect& rect, ColorRef color);
    // One line of text in `rect`, with Qt alignment flags, transparent background.
    void DrawText(const QRect& rect, const QString& text, ColorRef color, int flags);

private:
    void endPainting();
    void bands(const QRect& rect, ColorRef outer, ColorRef middle, bool horizontal);
    void line(const QRect& rect, int position, int step, int count, ColorRef from, ColorRef to,
              bool horizontal);
    void maskCopy(const QRect& target, const QImage& source, const QRect& sourceRect, ColorRef transparent);

    QImage& m_image;
    std::optional<QPainter> m_painter;
};

// The point GradientRect draws its brightest spot at: `light` moved at least 2 pixels inside
// `rect`, or left + width / 16 + 1, top + height / 16 + 1 without one.
QPoint gradientCentre(const QRect& rect, std::optional<QPoint> light);

} // namespace cool
