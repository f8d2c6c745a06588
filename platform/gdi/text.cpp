/*
 * Measures text and draws it into a device context's surface with cairo. A drawing call finds the
 * DC and its realised font, breaks the text into lines, places each within the rectangle, then
 * paints background, glyphs and decorations in that order. Text positions are in DC coordinates
 * while the clip passed between the helpers is in surface coordinates, and the DC's origin is the
 * offset between them.
 */
#include "platform/gdi/text.h"

#include "platform/gdi/canvas.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/text_layout.h"

#include <cairo.h>

namespace platform {

using gdi::DeviceContext;
using gdi::RealizedFont;

namespace {

struct PlacedLine {
    std::string text;
    int x;
    int y; // top
    int width;
};

void drawGlyphs(const DeviceContext& dc, const RealizedFont& font, const PlacedLine& line, const Rect& clip) {
    std::vector<gdi::PlacedGlyph> placed = font.layout(line.text);
    if (placed.empty())
        return;
    std::vector<cairo_glyph_t> glyphs;
    // Cairo places glyphs by their baseline, whereas a line is placed by its top, so the ascent is
    // added.
    int baseline = line.y + font.ascent();
    for (const gdi::PlacedGlyph& g : placed)
        glyphs.push_back({g.index, double(line.x + g.x), double(baseline)});

    cairo_t* cr = cairo_create(dc.surface->cairoSurface());
    // The clip must be set before the translation because it is already in surface coordinates.
    // Glyphs are shifted afterwards: with origin 10, a line at x 5 lands on surface column 15.
    cairo_rectangle(cr, clip.left, clip.top, clip.width(), clip.height());
    cairo_clip(cr);
    cairo_translate(cr, dc.origin.x, dc.origin.y);
    cairo_set_source_rgb(cr, redOf(dc.textColor) / 255.0, greenOf(dc.textColor) / 255.0,
                         blueOf(dc.textColor) / 255.0);
    cairo_set_scaled_font(cr, font.scaledFont());
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    if (font.syntheticBold()) {
        // Old raster fonts were emboldened by striking each glyph again one pixel to the right.
        for (cairo_glyph_t& g : glyphs)
            g.x += 1;
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    }
    cairo_destroy(cr);
    // Completes cairo's pending drawing, so that code touching the pixels directly afterwards sees
    // the glyphs.
    cairo_surface_flush(dc.surface->cairoSurface());
}

void drawDecorations(const DeviceContext& dc, const RealizedFont& font, const PlacedLine& line, Rect clip) {
    if (!font.underline() && !font.strikeout())
        return;
    DeviceContext clipped = dc;
    // Works on a copy, leaving the caller's DC clip alone. The clip is moved back to DC
    // coordinates: with origin 20, a left edge of 30 becomes 10.
    clipped.clip = offsetRect(clip, -dc.origin.x, -dc.origin.y);
    clipped.origin = dc.origin;
    gdi::Canvas canvas(clipped);
    int baseline = line.y + font.ascent();
    if (font.underline())
        canvas.span(line.x, line.x + line.width, baseline + 1, dc.textColor);
    // A third of the ascent above the baseline, at least one pixel: ascent 12 gives 4 rows, ascent
    // 2 gives 1.
    if (font.strikeout())
        canvas.span(line.x, line.x + line.width, baseline - std::max(1, font.ascent() / 3), dc.textColor);
}

void drawLine(const DeviceContext& dc, const RealizedFont& font, const PlacedLine& line, const Rect& clip) {
    // The background goes first, or it would cover the glyphs. It fills just this line's own width
    // and cell height, not the whole rectangle.
    if (dc.bkMode == OPAQUE) {
        DeviceContext clipped = dc;
        clipped.clip = offsetRect(clip, -dc.origin.x, -dc.origin.y);
        gdi::Canvas canvas(clipped);
        canvas.fill({line.x, line.y, line.x + line.width, line.y + font.cellHeight()}, dc.bkColor);
    }
    drawGlyphs(dc, font, line, clip);
    drawDecorations(dc, font, line, clip);
}

// Centring wins when both flags are set. In a rectangle from 10 to 110, a width of 40 starts at
// 40; a width of 120 starts at 0 and overhangs both sides equally.
int lineX(const Rect& rect, int width, unsigned format) {
    if (format & DT_CENTER)
        return rect.left + (rect.width() - width) / 2;
    if (format & DT_RIGHT)
        return rect.right - width;
    return rect.left;
}

// Vertical alignment counts for single-line text only, and bottom wins over centre.
int firstLineY(const Rect& rect, int total, unsigned format) {
    if (!(format & DT_SINGLELINE))
        return rect.top;
    if (format & DT_BOTTOM)
        return rect.bottom - total;
    if (format & DT_VCENTER)
        return rect.top + (rect.height() - total) / 2;
    return rect.top;
}

} // namespace

int drawText(DcHandle handle, std::string_view text, Rect& rect, unsigned format) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return 0;
    auto font = dc->font->realized();
    if (!font)
        return 0;
    // Breaking, shortening and aligning share this one measure, so their widths agree.
    auto measure = [&](std::string_view s) { return font->width(s); };
    std::vector<std::string> lines =
        gdi::breakLines(text, format & DT_SINGLELINE, format & DT_WORDBREAK, rect.width(), measure);
    int lineHeight = font->cellHeight();
    int total = lineHeight * int(lines.size());

    // Measuring only: left and top stay, right and bottom move to fit the widest line and the
    // total height, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, measure(line));
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }

    Rect deviceClip = dc->deviceClip();
    // The rectangle is in DC coordinates and must be shifted by the origin before it can be
    // intersected with the surface clip.
    if (!(format & DT_NOCLIP))
        deviceClip = intersectRect(deviceClip, offsetRect(rect, dc->origin.x, dc->origin.y));
    int top = firstLineY(rect, total, format);
    int y = top;
    for (std::string& line : lines) {
        if (format & DT_END_ELLIPSIS)
            line = gdi::endEllipsis(line, rect.width(), measure);
        // Measured after any shortening, so alignment uses the text actually drawn.
        int width = measure(line);
        if (!deviceClip.isEmpty())
            drawLine(*dc, *font, {line, lineX(rect, width, format), y, width}, deviceClip);
        y += lineHeight;
    }
    // For centred or bottom-aligned single lines the result runs from the rectangle's top to the
    // text's bottom. With height 40 and a 16-pixel line centred, that is 12 + 16 = 28.
    bool fromTop = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    return fromTop ? top - rect.top + total : total;
}

bool getTextExtentPoint32(DcHandle handle, std::string_view text, Size& size) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return false;
    auto font = dc->font->realized();
    if (!font)
        return false;
    // The string is measured as one line, with no breaking; the size is written only on success.
    size = {font->width(text), font->cellHeight()};
    return true;
}

bool getTextMetrics(DcHandle handle, TextMetric& metrics) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return false;
    auto font = dc->font->realized();
    if (!font)
        return false;
    metrics = {font->cellHeight(), font->ascent(), font->descent(), font->width("x"), font->width("W")};
    return true;
}

} // namespace platform
