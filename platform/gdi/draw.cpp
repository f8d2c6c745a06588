/*
 * Draws lines, polygons, rectangles, ellipses, arcs and single pixels on a DC. Each call looks up
 * the DC, and those that draw build a Canvas for the duration, which applies origin and clip. The
 * raster functions supply points for outlines and runs for interiors. Where a shape has both, the
 * brush goes first so that the pen's outline lies on top. moveTo and lineTo share the DC's current
 * position; the other shapes leave it alone.
 */
#include "platform/gdi/draw.h"

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

namespace platform {

using gdi::Canvas;
using gdi::DeviceContext;

namespace {

// Shapes beyond this size are refused rather than walked pixel by pixel.
constexpr int maxShapeSide = 1 << 16;

bool sensibleBox(int left, int top, int right, int bottom) {
    // Widening to 64 bits keeps the difference of extreme coordinates from overflowing. A side of
    // exactly 65536 still passes.
    return std::abs(std::int64_t(right) - left) <= maxShapeSide &&
           std::abs(std::int64_t(bottom) - top) <= maxShapeSide;
}

bool hasPen(const DeviceContext& dc) {
    // There is no test for a missing pen or brush because a DC is created with stock ones
    // selected, and selecting only swaps them.
    return !dc.pen->isNull;
}
bool hasBrush(const DeviceContext& dc) {
    return !dc.brush->isNull;
}

void penPath(Canvas& canvas, ColorRef color, std::span<const Point> points) {
    // Writing the bound as i + 1 < size makes an empty list or a single point draw nothing, where
    // size() - 1 would wrap on an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        gdi::rasterLine(points[i], points[i + 1], [&](int x, int y) { canvas.plot(x, y, color); });
}

void fillRuns(Canvas& canvas, const std::vector<gdi::Run>& runs, ColorRef color) {
    for (const gdi::Run& run : runs)
        canvas.span(run.x0, run.x1, run.y, color);
}

} // namespace

bool moveTo(DcHandle handle, int x, int y, Point* previous) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return false;
    if (previous)
        *previous = dc->current;
    dc->current = {x, y};
    return true;
}

bool lineTo(DcHandle handle, int x, int y) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return false;
    Point to{x, y};
    if (hasPen(*dc)) {
        Canvas canvas(*dc);
        Point path[] = {dc->current, to};
        penPath(canvas, dc->pen->color, path);
    }
    // The position advances even when a null pen drew nothing, so a chain of lineTo calls keeps
    // its place.
    dc->current = to;
    return true;
}

bool polyline(DcHandle handle, std::span<const Point> points) {
    auto dc = gdi::lookupDc(handle);
    if (!dc || points.size() < 2)
        return false;
    // A null pen is a success with nothing to draw, unlike too few points, which fail.
    if (!hasPen(*dc))
        return true;
    Canvas canvas(*dc);
    penPath(canvas, dc->pen->color, points);
    return true;
}

bool polygon(DcHandle handle, std::span<const Point> points) {
    auto dc = gdi::lookupDc(handle);
    if (!dc || points.size() < 2)
        return false;
    Canvas canvas(*dc);
    if (hasBrush(*dc))
        fillRuns(canvas, gdi::polygonRuns(points, dc->polyFillMode == WINDING), dc->brush->color);
    if (hasPen(*dc)) {
        // The outline needs the first point again at the end to draw the closing edge. The
        // caller's points are read-only, so a copy is extended.
        std::vector<Point> closed(points.begin(), points.end());
        closed.push_back(points.front());
        penPath(canvas, dc->pen->color, closed);
    }
    return true;
}

// Uses the brush passed in, which need not be selected, and ignores the DC's own. A null brush
// succeeds without drawing.
bool fillRect(DcHandle handle, const Rect& rect, GdiHandle brushHandle) {
    auto dc = gdi::lookupDc(handle);
    auto brush = gdi::lookupObject(brushHandle);
    if (!dc || !brush || brush->type != GdiObjectType::Brush)
        return false;
    if (!brush->isNull) {
        Canvas canvas(*dc);
        canvas.fill(rect, brush->color);
    }
    return true;
}

bool rectangle(DcHandle handle, int left, int top, int right, int bottom) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return false;
    // Corners may come in any order; the later steps need left <= right and top <= bottom.
    Rect box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    Canvas canvas(*dc);
    if (hasBrush(*dc))
        canvas.fill(box, dc->brush->color);
    if (hasPen(*dc) && !box.isEmpty()) {
        // Right and bottom are exclusive, so the outline stays inside the box: {0, 0, 4, 3} has
        // corners (0, 0), (3, 0), (3, 2) and (0, 2). The test for an empty box keeps right - 1
        // from falling left of left.
        Point corners[] = {{box.left, box.top},
                           {box.right - 1, box.top},
                           {box.right - 1, box.bottom - 1},
                           {box.left, box.bottom - 1},
                           {box.left, box.top}};
        penPath(canvas, dc->pen->color, corners);
        // A one-pixel box is a closed path of length zero; it still shows its pixel.
        canvas.plot(box.left, box.top, dc->pen->color);
    }
    return true;
}

bool ellipse(DcHandle handle, int left, int top, int right, int bottom) {
    auto dc = gdi::lookupDc(handle);
    // An oversized box fails before any drawing, even if most of it would be clipped away.
    if (!dc || !sensibleBox(left, top, right, bottom))
        return false;
    Rect box{left, top, right, bottom};
    Canvas canvas(*dc);
    if (hasBrush(*dc))
        fillRuns(canvas, gdi::ellipseRuns(box), dc->brush->color);
    if (hasPen(*dc)) {
        ColorRef color = dc->pen->color;
        gdi::ellipseOutline(box, [&](int x, int y) { canvas.plot(x, y, color); });
    }
    return true;
}

bool arc(DcHandle handle, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    auto dc = gdi::lookupDc(handle);
    if (!dc || !sensibleBox(left, top, right, bottom))
        return false;
    // Comes after the box check, so a bad box fails whatever the pen. The brush plays no part in
    // an arc.
    if (!hasPen(*dc))
        return true;
    Canvas canvas(*dc);
    ColorRef color = dc->pen->color;
    gdi::ellipseArc({left, top, right, bottom}, {xStart, yStart}, {xEnd, yEnd},
                    [&](int x, int y) { canvas.plot(x, y, color); });
    return true;
}

ColorRef getPixel(DcHandle handle, int x, int y) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return CLR_INVALID;
    Point p{x + dc->origin.x, y + dc->origin.y};
    // A point outside the clip is reported as invalid even if the surface has a pixel there.
    if (!ptInRect(dc->deviceClip(), p))
        return CLR_INVALID;
    return dc->surface->pixel(p.x, p.y);
}

ColorRef setPixel(DcHandle handle, int x, int y, ColorRef color) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return CLR_INVALID;
    Point p{x + dc->origin.x, y + dc->origin.y};
    // Canvas::plot drops clipped pixels silently, so the test is made here to let the caller know.
    if (!ptInRect(dc->deviceClip(), p))
        return CLR_INVALID;
    Canvas canvas(*dc);
    // Takes x and y, not p: plot adds the origin itself, and passing p would shift the pixel
    // twice.
    canvas.plot(x, y, color & 0xFFFFFF);
    return color & 0xFFFFFF;
}

} // namespace platform
