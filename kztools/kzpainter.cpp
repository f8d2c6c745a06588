// KzPainter: the toolkit's drawing operations over one device context.

#include "kztools/inc/kzpainter.h"

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzfont.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

Rect edges(const KzRect& rect) {
    return Rect{rect.x, rect.y, rect.right(), rect.bottom()};
}

// Bottom and centre alignment work only on single-line text, so drawText() uses this result only
// when it does not wrap.
unsigned verticalFormat(int32_t vertical) {
    switch (vertical) {
    case 0:
        return DT_BOTTOM;
    case 1:
        return DT_VCENTER;
    default:
        return DT_TOP;
    }
}

unsigned horizontalFormat(int32_t horizontal) {
    switch (horizontal) {
    case 1:
        return DT_CENTER;
    case 2:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

} // namespace

KzPainter::KzPainter(KzResourceStore* store, DcHandle dc) : m_store(store), m_dc(dc) {}

KzPainter::KzPainter(KzResourceStore* store, DcHandle dc, const KzFont& font) : KzPainter(store, dc) {
    setFont(font);
}

KzPainter::~KzPainter() {
    end();
}

void KzPainter::end() {
    // A null context marks a painter that has already ended, which makes a second call harmless.
    if (!m_dc)
        return;
    GdiHandle* originals[] = {&m_originalPen, &m_originalBrush, &m_originalFont};
    GdiHandle* owns[] = {&m_pen, &m_brush, &m_font};
    for (int i = 0; i < 3; ++i) {
        // The original goes back first, because a GDI object must not be deleted while it is
        // selected. A null original means that slot was never changed.
        if (*originals[i])
            selectObject(m_dc, *originals[i]);
        if (*owns[i])
            deleteObject(*owns[i]);
        *originals[i] = nullptr;
        *owns[i] = nullptr;
    }
    m_dc = nullptr;
}

KzColor KzPainter::colour(int32_t index) const {
    // Without a store every index gives a default KzColor.
    return m_store ? m_store->paletteColour(index) : KzColor();
}

// Takes ownership of object, whether or not selecting it works. After two setPen() calls, original
// holds the context's first pen, the first new pen is deleted and own holds the second; end() then
// restores the original and deletes that one.
void KzPainter::replace(GdiHandle object, GdiHandle& original, GdiHandle& own) {
    if (!object)
        return;
    GdiHandle previous = m_dc ? selectObject(m_dc, object) : nullptr;
    // Selection failed or there is no context, so the slot keeps what it had and the new object is
    // deleted to avoid a leak.
    if (!previous) {
        deleteObject(object);
        return;
    }
    // The context's own object goes back at the end; ours are deleted as soon as they are replaced.
    if (!original)
        original = previous;
    else if (own)
        deleteObject(own);
    own = object;
}

void KzPainter::setFont(const KzFont& font) {
    FontSpec spec;
    spec.face = font.face.c_str();
    // A negative height asks for character height without internal leading; a positive one would
    // mean cell height and give smaller letters.
    spec.height = -font.height;
    spec.weight = font.bold ? FW_BOLD : FW_NORMAL;
    spec.italic = font.italic;
    spec.underline = font.underline;
    spec.strikeout = font.strikeout;
    replace(createFont(spec), m_originalFont, m_font);
}

void KzPainter::setPen(int32_t index) {
    replace(createPen(colour(index).windowsValue()), m_originalPen, m_pen);
}

void KzPainter::selectBrush(int32_t index) {
    replace(createSolidBrush(colour(index).windowsValue()), m_originalBrush, m_brush);
}

void KzPainter::moveTo(int32_t x, int32_t y) {
    platform::moveTo(m_dc, x, y);
}

void KzPainter::lineTo(int32_t x, int32_t y) {
    platform::lineTo(m_dc, x, y);
}

void KzPainter::fillRect(const KzRect& rect, KzColor colour) {
    // The brush is passed directly and never selected, so the brush set by selectBrush() stays in
    // place.
    GdiHandle brush = createSolidBrush(colour.windowsValue());
    platform::fillRect(m_dc, edges(rect), brush);
    deleteObject(brush);
}

void KzPainter::fillRectIndex(const KzRect& rect, int32_t index) {
    fillRect(rect, colour(index));
}

void KzPainter::bevel(const KzRect& rect, bool raised) {
    if (raised)
        bevelColours(rect, kLightEdge, kDarkEdge);
    else
        bevelColours(rect, kDarkEdge, kLightEdge);
}

// Draws left and top edges in the first colour, right and bottom in the second. A rectangle at 0,0
// of 10 by 6 runs from 0,5 up to 0,0, across to 9,0, down to 9,5 and back to 0,5.
void KzPainter::bevelColours(const KzRect& rect, int32_t first, int32_t second) {
    int32_t right = rect.x + rect.width - 1;
    int32_t bottom = rect.y + rect.height - 1;
    moveTo(rect.x, bottom);
    setPen(first);
    lineTo(rect.x, rect.y);
    lineTo(right, rect.y);
    // The current position survives the pen change. lineTo() leaves out its end pixel, so the
    // corner at the top right takes the second colour, while the bottom left corner was already
    // drawn by the first line.
    setPen(second);
    lineTo(right, bottom);
    lineTo(rect.x, bottom);
}

void KzPainter::frame(const KzRect& rect, int32_t index) {
    bevelColours(rect, index, index);
}

void KzPainter::focusRect(const KzRect& rect) {
    frame(rect, kFocusColour);
}

void KzPainter::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index) {
    setPen(index);
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void KzPainter::checkMark(const KzRect& rect, int32_t index) {
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    setPen(index);
    moveTo(x + 3, y + h / 2);
    lineTo(x + w / 2, y + h - 3);
    lineTo(x + w - 3, y + 1);
    // The same stroke again, one pixel to the left, makes the mark thicker.
    moveTo(x + 2, y + h / 2);
    lineTo(x + w / 2 - 1, y + h - 3);
    lineTo(x + w - 4, y + 1);
}

void KzPainter::filledCircle(int32_t cx, int32_t cy, int32_t radius, int32_t index) {
    selectBrush(index);
    // The index sets the fill alone; the outline uses whatever pen is selected at the time.
    ellipse(m_dc, cx - radius, cy - radius, cx + radius, cy + radius);
}

void KzPainter::circle(int32_t cx, int32_t cy, int32_t radius) {
    // Equal start and end points make arc() draw the full ellipse. It leaves the inside untouched
    // and uses the current pen.
    arc(m_dc, cx - radius, cy - radius, cx + radius, cy + radius, cx + radius, cy, cx + radius, cy);
}

void KzPainter::polygon(const KzPoint* points, int32_t count, int32_t index, bool filled) {
    if (!points || count <= 0)
        return;
    std::vector<Point> corners(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        corners[size_t(i)] = Point{points[i].x, points[i].y};
    setPen(index);
    if (!filled) {
        // A polyline is not closed, so the caller must repeat the first point to get a closed
        // outline. The filled form below closes itself.
        polyline(m_dc, corners);
        return;
    }
    selectBrush(index);
    // In this mode, areas enclosed an even number of times stay unfilled where the outline crosses
    // itself.
    setPolyFillMode(m_dc, ALTERNATE);
    platform::polygon(m_dc, corners);
}

void KzPainter::drawText(const KzRect& rect, const char* text, int32_t vertical, int32_t horizontal,
                         bool wrap, bool ellipsis) {
    // Text is not clipped to the rectangle, so a long line without an ellipsis can run past its
    // edge.
    unsigned format = DT_NOCLIP | horizontalFormat(horizontal);
    if (ellipsis)
        format |= DT_END_ELLIPSIS;
    if (wrap)
        format |= DT_WORDBREAK;
    else
        format |= DT_SINGLELINE | verticalFormat(vertical);
    Rect area = edges(rect);
    platform::drawText(m_dc, text ? text : "", area, format);
}

void KzPainter::setTextColour(int32_t index) {
    setTextColor(m_dc, colour(index).windowsValue());
}

void KzPainter::setBackColour(int32_t index) {
    setBkColor(m_dc, colour(index).windowsValue());
}

// Measures with the font selected at the moment, so setFont() has to come first.
int32_t KzPainter::textWidth(const char* text) {
    Size size;
    getTextExtentPoint32(m_dc, text ? text : "", size);
    return size.cx;
}

int32_t KzPainter::textHeight(const char* text) {
    Size size;
    getTextExtentPoint32(m_dc, text ? text : "", size);
    return size.cy;
}

void KzPainter::drawBitmap(const KzBitmapResource* bitmap, const KzRect& rect) {
    if (!bitmap || !m_dc)
        return;
    // The bitmap is cropped to the rectangle, never scaled; a smaller bitmap leaves the rest of
    // the rectangle as it was.
    int32_t width = std::min(bitmap->width(), rect.width);
    int32_t height = std::min(bitmap->height(), rect.height);
    if (width <= 0 || height <= 0)
        return;
    DibHeader header{bitmap->width(), bitmap->height(), 32};
    // The source row is counted from the bottom of the bitmap, so the offset keeps the top rows
    // when cropping: 32 rows in a rectangle 20 high start at 12.
    setDIBitsToDevice(m_dc, rect.x, rect.y, width, height, 0, bitmap->height() - height, 0, bitmap->height(),
                      bitmap->pixels(), header);
}
