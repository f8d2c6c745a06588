#pragma once

// Pixel-exact rasterisation of lines, ellipses and polygons in integer coordinates, independent of
// any surface: results are pixel positions handed to a callback or runs of pixels per row.
// Pure functions; any thread.

#include "platform/gdi/types.h"

#include <functional>
#include <span>
#include <vector>

namespace platform::gdi {

using PlotFn = std::function<void(int x, int y)>;

// Pixels x0 <= x < x1 on row y.
struct Run {
    int y;
    int x0;
    int x1;
};

// The line from `from` towards `to`, leaving out `to` itself, so that joined lines never paint
// a pixel twice.
void rasterLine(Point from, Point to, const PlotFn& plot);

// The ellipse inscribed in `box` (right and bottom outside): the pixels inside it, one run a row.
std::vector<Run> ellipseRuns(const Rect& box);
// Its outline: pixels inside with a 4-neighbour outside.
void ellipseOutline(const Rect& box, const PlotFn& plot);
// The part of the outline going counter-clockwise (on screen) from the radial through `start` to
// the radial through `end`; the whole outline when both radials coincide.
void ellipseArc(const Rect& box, Point start, Point end, const PlotFn& plot);

// Interior of a closed polygon sampled at pixel centres; `winding` false = ALTERNATE (even-odd).
std::vector<Run> polygonRuns(std::span<const Point> points, bool winding);

} // namespace platform::gdi
