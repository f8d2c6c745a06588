#include "platform/qt/graphicslibrary.h"

#include "platform/machine/version.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::qt {

namespace {

// Twice the signed area of (a, b, p): which side of the edge a→b the point p lies on.
std::int64_t edge(const GradientVertex& a, const GradientVertex& b, int px, int py) {
    return std::int64_t(b.x - a.x) * (py - a.y) - std::int64_t(b.y - a.y) * (px - a.x);
}

// One channel as a plane over the triangle: value at (x, y) = base + dx × (x − a.x) + dy × (y − a.y).
struct Plane {
    double base;
    double dx;
    double dy;
};

Plane planeOf(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c,
              int GradientVertex::*ch, double area) {
    double db = b.*ch - a.*ch;
    double dc = c.*ch - a.*ch;
    return {double(a.*ch), (db * (c.y - a.y) - dc * (b.y - a.y)) / area,
            (dc * (b.x - a.x) - db * (c.x - a.x)) / area};
}

// 16.16 fixed point: a row's colours step by a constant, and a vertex's own pixel, whose value is
// a whole number, rounds back to exactly that number.
constexpr int kFraction = 16;

std::int32_t fixedOf(double value) {
    return std::int32_t(std::llround(value * (1 << kFraction)));
}

int channelOf(std::int32_t fixed) {
    return std::clamp((fixed + (1 << (kFraction - 1))) >> kFraction, 0, 255);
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
bool topLeft(const GradientVertex& from, const GradientVertex& to) {
    int dy = to.y - from.y;
    return dy < 0 || (dy == 0 && to.x > from.x);
}

void fillTriangle(QImage& target, const GradientVertex& a, const GradientVertex& first,
                  const GradientVertex& second) {
    // Clockwise on screen (positive area), so that inside means every edge function non-negative.
    bool flip = edge(a, first, second.x, second.y) < 0;
    const GradientVertex& b = flip ? second : first;
    const GradientVertex& c = flip ? first : second;
    std::int64_t area = edge(a, b, c.x, c.y);
    if (area == 0)
        return;
    const Plane planes[3] = {planeOf(a, b, c, &GradientVertex::red, double(area)),
                             planeOf(a, b, c, &GradientVertex::green, double(area)),
                             planeOf(a, b, c, &GradientVertex::blue, double(area))};
    const std::int64_t bias0 = topLeft(b, c) ? 0 : -1, bias1 = topLeft(c, a) ? 0 : -1,
                       bias2 = topLeft(a, b) ? 0 : -1;
    const std::int64_t s0 = -(c.y - b.y), s1 = -(a.y - c.y), s2 = -(b.y - a.y);
    int x0 = std::max(std::min({a.x, b.x, c.x}), 0);
    int x1 = std::min(std::max({a.x, b.x, c.x}), target.width() - 1);
    int y0 = std::max(std::min({a.y, b.y, c.y}), 0);
    int y1 = std::min(std::max({a.y, b.y, c.y}), target.height() - 1);
    for (int y = y0; y <= y1; ++y) {
        // The row's span inside all three edges.
        int first = x0, last = x1;
        if (!clipToEdge(edge(b, c, x0, y) + bias0, s0, x0, first, last) ||
            !clipToEdge(edge(c, a, x0, y) + bias1, s1, x0, first, last) ||
            !clipToEdge(edge(a, b, x0, y) + bias2, s2, x0, first, last))
            continue;
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        std::int32_t value[3], step[3];
        for (int i = 0; i < 3; ++i) {
            value[i] = fixedOf(planes[i].base + planes[i].dx * (first - a.x) + planes[i].dy * (y - a.y));
            step[i] = fixedOf(planes[i].dx);
        }
        for (int x = first; x <= last; ++x) {
            line[x] = qRgb(channelOf(value[0]), channelOf(value[1]), channelOf(value[2]));
            for (int i = 0; i < 3; ++i)
                value[i] += step[i];
        }
    }
}

void gradientFill(QImage& target, const GradientVertex* vertices, int vertexCount,
                  const GradientTriangle* triangles, int triangleCount) {
    for (int i = 0; i < triangleCount; ++i) {
        const GradientTriangle& t = triangles[i];
        if (t.a < 0 || t.b < 0 || t.c < 0 || t.a >= vertexCount || t.b >= vertexCount || t.c >= vertexCount)
            continue;
        fillTriangle(target, vertices[t.a], vertices[t.b], vertices[t.c]);
    }
}

void alphaBlend(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect,
                int opacity) {
    QPainter painter(&target);
    painter.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
    painter.drawImage(targetRect, source, sourceRect);
}

void transparentBlt(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect,
                    std::uint32_t transparent) {
    QImage part = source.copy(sourceRect).convertToFormat(QImage::Format_RGB32);
    if (part.size() != targetRect.size())
        part = part.scaled(targetRect.size());
    QRgb key = qRgb(int(transparent & 0xFF), int((transparent >> 8) & 0xFF), int((transparent >> 16) & 0xFF));
    QRect clipped = targetRect.intersected(target.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        auto* in = reinterpret_cast<const QRgb*>(part.constScanLine(y - targetRect.top()));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            QRgb pixel = in[x - targetRect.left()] | 0xFF000000;
            if (pixel != key)
                out[x] = pixel;
        }
    }
}

} // namespace

GraphicsLibrary loadGraphicsLibrary() {
    OsVersion os;
    getVersionEx(&os);
    if (!osShipsLibrary(os, "msimg32.dll"))
        return {};
    return {gradientFill, alphaBlend, transparentBlt};
}

} // namespace platform::qt
