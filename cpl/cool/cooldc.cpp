/*
 * Draws gradients, blended and transparent copies and coloured text on a borrowed DC. Gradients,
 * blending and transparent copies ask CoolGraphicsLibrary for a system function at the time of the
 * call and fall back on plain fills and copies when there is none. The fallbacks give something
 * up: the gradient ignores the light point, blending ignores the opacity, and the copies do not
 * scale. Constructor and destructor pair acquire with release, so the library is held while a
 * context lives.
 */
#include "cpl/cool/cooldc.h"

#include "cpl/cool/coolgraphics.h"

#include "platform/gdi/blit.h"

#include <algorithm>
#include <cmath>

namespace cool {

using namespace platform;

namespace {

// Gradient vertices take 16-bit channels, so the 8-bit value goes into the high byte: 255 becomes
// 65280.
TRIVERTEX vertex(int x, int y, ColorRef c) {
    return {x, y, std::uint16_t(redOf(c) << 8), std::uint16_t(greenOf(c) << 8), std::uint16_t(blueOf(c) << 8),
            0};
}

// F × a + (1 − F) × b per channel.
ColorRef mix(ColorRef a, ColorRef b, double f) {
    // Rounds to the nearest value: 255 and 0 at f = 0.5 give 128.
    auto channel = [f](int x, int y) { return int(std::lround(f * x + (1 - f) * y)); };
    return rgb(channel(redOf(a), redOf(b)), channel(greenOf(a), greenOf(b)), channel(blueOf(a), blueOf(b)));
}

} // namespace

Point gradientCentre(const Rect& r, std::optional<Point> light) {
    if (!light)
        return {r.left + r.width() / 16 + 1, r.top + r.height() / 16 + 1};
    // A light at x 500 over a rectangle from 0 to 100 lands at 98. In a rectangle narrower than 4
    // pixels the two limits cross, and left + 2 wins.
    return {std::max(r.left + 2, std::min(light->x, r.right - 2)),
            std::max(r.top + 2, std::min(light->y, r.bottom - 2))};
}

CCoolDC::CCoolDC(DcHandle dc) : fw::CDC(dc) {
    CoolGraphicsLibrary::acquire();
}

CCoolDC::~CCoolDC() {
    CoolGraphicsLibrary::release();
}

void CCoolDC::GradientRect(const Rect& rect, ColorRef a, ColorRef b, std::optional<Point> light,
                           bool corners) const {
    if (rect.isEmpty())
        return;
    GradientFillProc fill = CoolGraphicsLibrary::gradientFill();
    if (!fill) {
        bands(rect, b, a, false);
        return;
    }
    Point p = gradientCentre(rect, light);
    const int l = rect.left, t = rect.top, r = rect.right, btm = rect.bottom;
    if (corners) {
        TRIVERTEX v[5] = {vertex(l, t, a), vertex(r, t, a), vertex(r, btm, a), vertex(l, btm, a),
                          vertex(p.x, p.y, b)};
        GRADIENT_TRIANGLE tri[4] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
        fill(m_dc, v, 5, tri, 4, GRADIENT_FILL_TRIANGLE);
        return;
    }
    const Point outer[8] = {{l, t},   {(l + r) / 2, t},   {r, t},   {r, (t + btm) / 2},
                            {r, btm}, {(l + r) / 2, btm}, {l, btm}, {l, (t + btm) / 2}};
    double halfDiagonal = std::hypot(rect.width(), rect.height()) / 2;
    TRIVERTEX v[9];
    for (int i = 0; i < 8; ++i) {
        // The weight of the edge colour is the distance to the light point over half the diagonal.
        // In a 60 by 80 rectangle lit at its centre the half diagonal is 50: corners get 1, the
        // top and bottom midpoints 0.8, the side midpoints 0.6. An off-centre light puts some
        // points farther away than that, hence the cap at 1.
        double f = std::min(std::hypot(outer[i].x - p.x, outer[i].y - p.y) / halfDiagonal, 1.0);
        v[i] = vertex(outer[i].x, outer[i].y, mix(a, b, f));
    }
    v[8] = vertex(p.x, p.y, b);
    GRADIENT_TRIANGLE tri[8];
    for (std::uint32_t i = 0; i < 8; ++i)
        tri[i] = {i, (i + 1) % 8, 8};
    fill(m_dc, v, 9, tri, 8, GRADIENT_FILL_TRIANGLE);
}

void CCoolDC::MirrorGradient(const Rect& rect, ColorRef a, ColorRef b, bool horizontal) const {
    if (!rect.isEmpty())
        bands(rect, a, b, horizontal);
}

// Each band line by line, its colour the linear mix between the band's ends.
void CCoolDC::bands(const Rect& rect, ColorRef outer, ColorRef middle, bool horizontal) const {
    int length = horizontal ? rect.width() : rect.height();
    // An odd line goes to the second half: 5 lines split into 2 and 3, coloured outer, middle,
    // middle, halfway, outer. A length of 1 leaves the first half empty and draws the middle
    // colour.
    int first = length / 2;
    int second = length - first;
    auto line = [&](int position, int step, int count, ColorRef from, ColorRef to) {
        // A half of one line has no span to divide by and takes its starting colour.
        double f = count > 1 ? double(step) / (count - 1) : 0.0;
        Rect strip = horizontal ? Rect{rect.left + position, rect.top, rect.left + position + 1, rect.bottom}
                                : Rect{rect.left, rect.top + position, rect.right, rect.top + position + 1};
        FillSolidRect(strip, mix(to, from, f));
    };
    for (int i = 0; i < first; ++i)
        line(i, i, first, outer, middle);
    for (int i = 0; i < second; ++i)
        line(first + i, i, second, middle, outer);
}

void CCoolDC::AlphaBlend(const Rect& target, const fw::CDC& source, const Rect& sourceRect,
                         int opacity) const {
    if (AlphaBlendProc blend = CoolGraphicsLibrary::alphaBlend()) {
        // The last 0 leaves per-pixel alpha out, so the one opacity applies evenly. It is clamped
        // before narrowing to a byte, where 256 would wrap to 0.
        BLENDFUNCTION function{AC_SRC_OVER, 0, std::uint8_t(std::clamp(opacity, 0, 255)), 0};
        blend(m_dc, target.left, target.top, target.width(), target.height(), source.handle(),
              sourceRect.left, sourceRect.top, sourceRect.width(), sourceRect.height(), function);
        return;
    }
    BitBlt(target.left, target.top, target.width(), target.height(), source, sourceRect.left, sourceRect.top);
}

void CCoolDC::TransparentCopy(const Rect& target, const fw::CDC& source, const Rect& sourceRect,
                              ColorRef transparent) const {
    if (TransparentBltProc copy = CoolGraphicsLibrary::transparentBlt()) {
        copy(m_dc, target.left, target.top, target.width(), target.height(), source.handle(), sourceRect.left,
             sourceRect.top, sourceRect.width(), sourceRect.height(), transparent);
        return;
    }
    maskCopy(target, source, sourceRect, transparent);
}

// The source's transparent pixels become white in a monochrome mask and black in a copy of the
// source; the target is cut out with the mask and the cleared copy laid into the hole.
void CCoolDC::maskCopy(const Rect& target, const fw::CDC& source, const Rect& sourceRect,
                       ColorRef transparent) const {
    const int w = std::min(target.width(), sourceRect.width()),
              h = std::min(target.height(), sourceRect.height());
    if (w <= 0 || h <= 0)
        return;
    // Declared before the DC that selects it, so it is destroyed after that DC.
    fw::CGdiObject maskBitmap(createBitmap(w, h, 1));
    fw::CBitmapDC mask = fw::CBitmapDC::adopting(maskBitmap.get());
    // A copy from colour to monochrome turns pixels of the source's background colour white and
    // the others black, so the transparent colour becomes the background for this one copy.
    ColorRef background = source.SetBkColor(transparent);
    mask.BitBlt(0, 0, w, h, source, sourceRect.left, sourceRect.top);
    source.SetBkColor(background);

    fw::CBitmapDC cleared(w, h);
    cleared.BitBlt(0, 0, w, h, source, sourceRect.left, sourceRect.top);
    // Going from monochrome to colour, white takes the background colour and black the text
    // colour. These two settings invert the mask, so the AND blackens the transparent pixels and
    // keeps the rest.
    cleared.SetBkColor(rgb(0, 0, 0));
    cleared.SetTextColor(rgb(255, 255, 255));
    cleared.BitBlt(0, 0, w, h, mask, 0, 0, SRCAND);

    // Here the mask is used as it stands: the AND keeps the target under transparent pixels and
    // blackens the rest, where the OR then puts the source's pixels.
    ColorRef oldBk = SetBkColor(rgb(255, 255, 255));
    ColorRef oldText = SetTextColor(rgb(0, 0, 0));
    BitBlt(target.left, target.top, w, h, mask, 0, 0, SRCAND);
    BitBlt(target.left, target.top, w, h, cleared, 0, 0, SRCPAINT);
    SetBkColor(oldBk);
    SetTextColor(oldText);
}

void CCoolDC::DrawTextIn(const Rect& rect, std::string_view text, ColorRef color, unsigned format) const {
    ColorRef old = SetTextColor(color);
    DrawText(text, rect, format);
    // Puts the earlier text colour back so that later drawing on this DC is not affected.
    SetTextColor(old);
}

} // namespace cool
