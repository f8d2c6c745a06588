/*
 * Turns lines, ellipses and polygons into pixels with no drawing surface involved. Lines and
 * outlines go to a plot callback as single pixels, filled shapes come back as horizontal runs. The
 * ellipse functions build on one another: the runs define which pixels are inside, and outlines
 * and arcs are the edge pixels of those runs, so a fill and its outline agree exactly.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace platform::gdi {

// Integer error stepping: dy is kept negative, and err says which axis must move next. From (0,0)
// to (3,1), err starts at 2 and the plotted pixels are (0,0), (1,0) and (2,1). Equal end points
// plot nothing.
void rasterLine(Point from, Point to, const PlotFn& plot) {
    int dx = std::abs(to.x - from.x);
    int dy = -std::abs(to.y - from.y);
    int sx = from.x < to.x ? 1 : -1;
    int sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    Point p = from;
    while (p.x != to.x || p.y != to.y) {
        plot(p.x, p.y);
        // Both tests use this one value although err changes in between; when both hold, the step
        // is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

namespace {

Rect normalized(const Rect& box) {
    return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
            std::max(box.top, box.bottom)};
}

// Coordinates doubled around the box centre, so centres between pixels stay integral: a pixel is
// inside when X^2 * H^2 + Y^2 * W^2 <= W^2 * H^2, the ellipse touching all four box edges.
// 128-bit products: the fourth powers of large boxes overflow 64 bits.
using Wide = __int128;

// The box must be normalized. In a box from 0 to 4, dx gives -3, -1, 1, 3 for the four columns.
// With height 4 as well, the corner gives 9*16 + 9*16 = 288 > 256, so it is outside.
struct EllipseGeometry {
    Rect box;
    Wide w;
    Wide h;

    std::int64_t dx(int x) const { return 2 * std::int64_t(x) - (std::int64_t(box.left) + box.right - 1); }
    std::int64_t dy(int y) const { return 2 * std::int64_t(y) - (std::int64_t(box.top) + box.bottom - 1); }
    bool inside(int x, int y) const {
        Wide X = dx(x), Y = dy(y);
        return X * X * h * h + Y * Y * w * w <= w * w * h * h;
    }
};

// Expects the runs ellipseRuns made for this same box, where entry y - box.top belongs to row y;
// the row test keeps that index in range.
bool insideRuns(const std::vector<Run>& runs, const Rect& box, int x, int y) {
    if (y < box.top || y >= box.bottom)
        return false;
    const Run& run = runs[y - box.top];
    return x >= run.x0 && x < run.x1;
}

template <typename Filter> void outlineWhere(const Rect& rawBox, const PlotFn& plot, Filter keep) {
    // Normalized here because insideRuns indexes from box.top, which must be the top the runs were
    // built from.
    Rect box = normalized(rawBox);
    std::vector<Run> runs = ellipseRuns(box);
    for (const Run& run : runs) {
        for (int x = run.x0; x < run.x1; ++x) {
            int y = run.y;
            bool edge = !insideRuns(runs, box, x - 1, y) || !insideRuns(runs, box, x + 1, y) ||
                        !insideRuns(runs, box, x, y - 1) || !insideRuns(runs, box, x, y + 1);
            if (edge && keep(x, y))
                plot(x, y);
        }
    }
}

} // namespace

std::vector<Run> ellipseRuns(const Rect& rawBox) {
    Rect box = normalized(rawBox);
    std::vector<Run> runs;
    if (box.isEmpty())
        return runs;
    EllipseGeometry g{box, box.width(), box.height()};
    int centre = box.left + (box.width() - 1) / 2;
    for (int y = box.top; y < box.bottom; ++y) {
        // Convex and symmetric: walk out from the centre column to the last inside pixel.
        int x = centre;
        while (x + 1 < box.right && g.inside(x + 1, y))
            ++x;
        int right = x + 1;
        // Mirrors the right end instead of searching again. In the 4x4 box, row 0 walks from
        // column 1 to 2, so right is 3 and left is 0 + 4 - 3 = 1.
        int left = box.left + box.right - right;
        runs.push_back({y, left, right});
    }
    return runs;
}

void ellipseOutline(const Rect& box, const PlotFn& plot) {
    outlineWhere(box, plot, [](int, int) { return true; });
}

void ellipseArc(const Rect& rawBox, Point start, Point end, const PlotFn& plot) {
    Rect box = normalized(rawBox);
    EllipseGeometry g{box, box.width(), box.height()};
    // Screen y grows downwards, so counter-clockwise on screen is counter-clockwise for (X, -Y).
    auto angle = [&](int x, int y) { return std::atan2(-double(g.dy(y)), double(g.dx(x))); };
    constexpr double turn = 2 * std::numbers::pi;
    double from = angle(start.x, start.y);
    // fmod keeps the sign of its dividend, so two turns are added to stay positive. A start at the
    // top (pi/2) and an end at the right (0) give 3*pi/2, the way round through left and bottom.
    double sweep = std::fmod(angle(end.x, end.y) - from + 2 * turn, turn);
    if (sweep == 0)
        sweep = turn;
    outlineWhere(box, plot,
                 [&](int x, int y) { return std::fmod(angle(x, y) - from + 2 * turn, turn) <= sweep; });
}

// Scanline fill: for each row, finds where the edges cross its centre line, sorts the crossings
// and fills between neighbours that enclose interior. Fewer than three points give no runs. The
// last point joins back to the first.
std::vector<Run> polygonRuns(std::span<const Point> points, bool winding) {
    std::vector<Run> runs;
    if (points.size() < 3)
        return runs;
    auto [minIt, maxIt] =
        std::minmax_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; });
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = minIt->y; y < maxIt->y; ++y) {
        // Vertices have integer y, so a centre line at .5 never passes through one and no crossing
        // is counted twice.
        double yc = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            Point a = points[i];
            Point b = points[(i + 1) % points.size()];
            if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y))
                continue;
            double x = a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y);
            crossings.push_back({x, a.y < b.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](auto& l, auto& r) { return l.x < r.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Where two loops of the same direction overlap, count reaches 2: inside for winding,
            // a hole for even-odd.
            count += winding ? crossings[i].direction : 1;
            bool inside = winding ? count != 0 : (count % 2) == 1;
            if (!inside)
                continue;
            // First pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6 gives 3.
            // Both ends round alike, so neighbouring runs meet without sharing a pixel.
            int x0 = int(std::ceil(crossings[i].x - 0.5));
            int x1 = int(std::ceil(crossings[i + 1].x - 0.5));
            if (x1 > x0)
                runs.push_back({y, x0, x1});
        }
    }
    return runs;
}

} // namespace platform::gdi
