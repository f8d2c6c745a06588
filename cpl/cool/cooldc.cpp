/*
 * Draws onto a caller's image in two ways: through a QPainter opened when first needed, or through
 * functions of the graphics library that write the pixels themselves. Gradients, blending and
 * transparent copies ask the library for its function at each call and fall back to the painter
 * when there is none. Before a library function runs, endPainting closes the painter, so pen, font
 * and references from painter() do not survive such a call.
 */
#include "cpl/cool/cooldc.h"

#include "cpl/cool/coolgraphics.h"

#include <algorithm>
#include <cmath>

namespace cool {

using platform::qt::GradientTriangle;
using platform::qt::GradientVertex;

QColor toQColor(ColorRef color) {
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

ColorRef fromQColor(const QColor& color) {
    return rgb(color.red(), color.green(), color.blue());
}

namespace {

GradientVertex vertex(int x, int y, ColorRef c) {
    return {x, y, redOf(c), greenOf(c), blueOf(c)};
}

// F × a + (1 − F) × b per channel.
ColorRef mix(ColorRef a, ColorRef b, double f) {
    // The weight belongs to the first colour: channels 200 and 100 with f = 0.25 give 125.
    auto channel = [f](int x, int y) { return int(std::lround(f * x + (1 - f) * y)); };
    return rgb(channel(redOf(a), redOf(b)), channel(greenOf(a), greenOf(b)), channel(blueOf(a), blueOf(b)));
}

} // namespace

// In a rectangle of 100 × 50 at the origin, no light gives (7, 4), and a light at (150, -5) is
// moved to (98, 2). When a side is shorter than 4 pixels the two limits cross and the left or top
// one wins.
QPoint gradientCentre(const QRect& r, std::optional<QPoint> light) {
    int right = r.left() + r.width();
    int bottom = r.top() + r.height();
    if (!light)
        return {r.left() + r.width() / 16 + 1, r.top() + r.height() / 16 + 1};
    return {std::max(r.left() + 2, std::min(light->x(), right - 2)),
            std::max(r.top() + 2, std::min(light->y(), bottom - 2))};
}

CCoolDC::CCoolDC(QImage& target) : m_image(target) {
    CoolGraphicsLibrary::acquire();
}

CCoolDC::~CCoolDC() {
    // Closes the painter while the library reference taken in the constructor is still held.
    endPainting();
    CoolGraphicsLibrary::release();
}

QPainter& CCoolDC::painter() {
    if (!m_painter)
        m_painter.emplace(&m_image);
    return *m_painter;
}

// Resetting as well as ending makes the next painter() call open a new one with default settings.
void CCoolDC::endPainting() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void CCoolDC::GradientRect(const QRect& rect, ColorRef a, ColorRef b, std::optional<QPoint> light,
                           bool corners) {
    if (rect.isEmpty())
        return;
    auto fill = CoolGraphicsLibrary::gradientFill();
    if (!fill) {
        // The colours change places here: b goes to the outer edges and a to the middle. Light
        // point and corners play no part in this form.
        bands(rect, b, a, false);
        return;
    }
    endPainting();
    QPoint p = gradientCentre(rect, light);
    // Right and bottom are exclusive, one more than QRect::right() and bottom() would give.
    int l = rect.left(), t = rect.top(), r = l + rect.width(), btm = t + rect.height();
    if (corners) {
        const GradientVertex v[5] = {vertex(l, t, a), vertex(r, t, a), vertex(r, btm, a), vertex(l, btm, a),
                                     vertex(p.x(), p.y(), b)};
        const GradientTriangle tri[4] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
        fill(m_image, v, 5, tri, 4);
        return;
    }
    // Runs clockwise from the top left, so that neighbouring entries share an edge of the fan
    // built below.
    const QPoint outer[8] = {{l, t},   {(l + r) / 2, t},   {r, t},   {r, (t + btm) / 2},
                             {r, btm}, {(l + r) / 2, btm}, {l, btm}, {l, (t + btm) / 2}};
    double halfDiagonal = std::hypot(rect.width(), rect.height()) / 2;
    GradientVertex v[9];
    for (int i = 0; i < 8; ++i) {
        // The farther a point lies from the light, the more of a it gets. In a rectangle of 80 ×
        // 60 half the diagonal is 50; with the light in the centre the corners are 50 away and get
        // pure a, the top midpoint is 30 away and gets 0.6 a + 0.4 b. The cap keeps the weight
        // from passing 1 when the light is off centre.
        double f = std::min(std::hypot(outer[i].x() - p.x(), outer[i].y() - p.y()) / halfDiagonal, 1.0);
        v[i] = vertex(outer[i].x(), outer[i].y(), mix(a, b, f));
    }
    v[8] = vertex(p.x(), p.y(), b);
    GradientTriangle tri[8];
    for (int i = 0; i < 8; ++i)
        tri[i] = {i, (i + 1) % 8, 8};
    fill(m_image, v, 9, tri, 8);
}

void CCoolDC::MirrorGradient(const QRect& rect, ColorRef a, ColorRef b, bool horizontal) {
    if (!rect.isEmpty())
        bands(rect, a, b, horizontal);
}

void CCoolDC::bands(const QRect& rect, ColorRef outer, ColorRef middle, bool horizontal) {
    int length = horizontal ? rect.width() : rect.height();
    int first = length / 2;
    // The second band takes the odd line: a length of 5 splits into 2 and 3. A length of 1 leaves
    // the first band empty and draws the middle colour.
    int second = length - first;
    for (int i = 0; i < first; ++i)
        line(rect, i, i, first, outer, middle, horizontal);
    for (int i = 0; i < second; ++i)
        line(rect, first + i, i, second, middle, outer, horizontal);
}

// Line `position` of the rectangle, line `step` of a band of `count` lines running `from` → `to`.
void CCoolDC::line(const QRect& rect, int position, int step, int count, ColorRef from, ColorRef to,
                   bool horizontal) {
    // Dividing by count - 1 makes a band's first line exactly `from` and its last exactly `to`; in
    // a band of 3, step 1 gives 0.5. A single line would divide by zero, so it takes `from`.
    double f = count > 1 ? double(step) / (count - 1) : 0.0;
    QColor color = toQColor(mix(to, from, f));
    QRect strip = horizontal ? QRect(rect.left() + position, rect.top(), 1, rect.height())
                             : QRect(rect.left(), rect.top() + position, rect.width(), 1);
    painter().fillRect(strip, color);
}

void CCoolDC::AlphaBlend(const QRect& target, const QImage& source, const QRect& sourceRect, int opacity) {
    if (auto blend = CoolGraphicsLibrary::alphaBlend()) {
        endPainting();
        blend(m_image, target, source, sourceRect, opacity);
        return;
    }
    // Opacity is not applied on this path.
    painter().drawImage(target, source, sourceRect);
}

void CCoolDC::TransparentCopy(const QRect& target, const QImage& source, const QRect& sourceRect,
                              ColorRef transparent) {
    if (auto copy = CoolGraphicsLibrary::transparentBlt()) {
        endPainting();
        copy(m_image, target, source, sourceRect, transparent);
        return;
    }
    maskCopy(target, source, sourceRect, transparent);
}

// The source's transparent pixels become white in a monochrome mask and black in the source; the
// target is cut out with the mask and the cleared source laid into the hole.
void CCoolDC::maskCopy(const QRect& target, const QImage& source, const QRect& sourceRect,
                       ColorRef transparent) {
    QImage part = source.copy(sourceRect).convertToFormat(QImage::Format_RGB32);
    if (part.size() != target.size())
        part = part.scaled(target.size());
    QRgb key = toQColor(transparent).rgb();
    QImage mask(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(part.scanLine(y));
        auto* bits = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour, so it is set to match the opaque
            // key before comparing.
            bool clear = (pixels[x] | 0xFF000000) == key;
            bits[x] = clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            if (clear)
                pixels[x] = qRgb(0, 0, 0);
        }
    }
    QPainter& p = painter();
    p.save();
    // The AND must come before the OR. Where the mask is white the target survives, and the black
    // source pixel then adds nothing; where it is black the target becomes 0 and takes the source
    // pixel unchanged.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(target.topLeft(), mask);
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.drawImage(target.topLeft(), part);
    // The painter is shared with later drawing, which would otherwise go on combining bits.
    p.restore();
}

void CCoolDC::Draw3dRect(const QRect& rect, ColorRef topLeft, ColorRef bottomRight) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QPainter& p = painter();
    int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
    // The top and left lines stop one pixel short, so the top-right and bottom-left corners take
    // the bottomRight colour. A rectangle of 1 × 1 is drawn wholly in that colour.
    p.fillRect(QRect(l, t, w - 1, 1), toQColor(topLeft));
    p.fillRect(QRect(l, t, 1, h - 1), toQColor(topLeft));
    p.fillRect(QRect(l + w - 1, t, 1, h), toQColor(bottomRight));
    p.fillRect(QRect(l, t + h - 1, w, 1), toQColor(bottomRight));
}

void CCoolDC::FillSolidRect(const QRect& rect, ColorRef color) {
    painter().fillRect(rect, toQColor(color));
}

void CCoolDC::DrawText(const QRect& rect, const QString& text, ColorRef color, int flags) {
    QPainter& p = painter();
    // Sets the pen itself, so an earlier Qt::NoPen does not hide the text; the font is whatever
    // the painter holds.
    p.setPen(toQColor(color));
    p.drawText(rect, flags, text);
}

} // namespace cool
