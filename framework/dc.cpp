/*
 * Wraps GDI handles so that what is created or borrowed is given back. The drawing methods make a
 * brush or pen for one call and delete it before returning, while the owning DC classes acquire in
 * their constructors, or in a factory, and give back in their destructors. All of them draw
 * through the m_dc of CDC, which the derived classes fill in.
 */
#include "framework/dc.h"

#include "platform/gdi/window_surface.h"

#include <utility>

namespace fw {

using namespace platform;

CGdiObject& CGdiObject::operator=(CGdiObject&& other) noexcept {
    // release() empties `other` before the handle is stored here, so two objects never delete the
    // same one.
    if (this != &other)
        reset(other.release());
    return *this;
}

GdiHandle CGdiObject::release() {
    return std::exchange(m_object, nullptr);
}

void CGdiObject::reset(GdiHandle object) {
    // Setting the handle already held must not delete it, as it stays in use.
    if (m_object && m_object != object)
        deleteObject(m_object);
    m_object = object;
}

void CDC::FillSolidRect(const Rect& rect, ColorRef color) const {
    if (rect.isEmpty())
        return;
    GdiHandle brush = createSolidBrush(color);
    fillRect(m_dc, rect, brush);
    deleteObject(brush);
}

void CDC::Draw3dRect(const Rect& rect, ColorRef topLeft, ColorRef bottomRight) const {
    if (rect.isEmpty())
        return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Right and bottom are exclusive. For {0, 0, 10, 5} the top strip covers x 0 to 8 and the left
    // one y 0 to 3; the right column is x 9 and the bottom row y 4, both in full. The top right
    // and bottom left corners thus take `bottomRight`.
    FillSolidRect({l, t, r - 1, t + 1}, topLeft);
    FillSolidRect({l, t, l + 1, b - 1}, topLeft);
    FillSolidRect({r - 1, t, r, b}, bottomRight);
    FillSolidRect({l, b - 1, r, b}, bottomRight);
}

void CDC::Line(Point from, Point to, ColorRef color, int width) const {
    GdiHandle pen = createPen(color);
    GdiHandle old = selectObject(m_dc, pen);
    for (int i = 0; i < width; ++i) {
        // A wider line is the one-pixel line repeated beside itself, across its run.
        bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
        // From (0,0) to (10,3) with width 3 the run is flat, so the copies lie at y offsets 0, 1
        // and 2. A 45-degree line counts as flat too.
        int dx = steep ? i : 0, dy = steep ? 0 : i;
        moveTo(m_dc, from.x + dx, from.y + dy);
        lineTo(m_dc, to.x + dx, to.y + dy);
    }
    // A pen must be out of the DC before it is deleted.
    selectObject(m_dc, old);
    deleteObject(pen);
}

int CDC::DrawText(std::string_view text, Rect rect, unsigned format) const {
    int mode = setBkMode(m_dc, TRANSPARENT);
    int height = drawText(m_dc, text, rect, format);
    setBkMode(m_dc, mode);
    return height;
}

Size CDC::GetTextExtent(std::string_view text) const {
    Size size;
    getTextExtentPoint32(m_dc, text, size);
    return size;
}

int CDC::GetTextHeight() const {
    TextMetric metrics;
    getTextMetrics(m_dc, metrics);
    return metrics.tmHeight;
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC& source, int xSrc, int ySrc,
                 std::uint32_t rop) const {
    return platform::bitBlt(m_dc, x, y, width, height, source.m_dc, xSrc, ySrc, rop);
}

CPaintDC::CPaintDC(Hwnd window) : m_window(window), m_info(beginPaint(window)) {
    m_dc = reinterpret_cast<DcHandle>(m_info.dc);
}

CPaintDC::~CPaintDC() {
    endPaint(m_window, m_info);
}

CClientDC::CClientDC(Hwnd window) : m_window(window) {
    m_dc = getDC(window);
}

CClientDC::~CClientDC() {
    if (m_dc)
        releaseDC(m_window, m_dc);
}

CBitmapDC::CBitmapDC(int width, int height) : m_width(width), m_height(height) {
    m_dc = createCompatibleDc();
    // A bitmap needs at least one pixel each way, so a size of 0 or less becomes 1 here; width()
    // and height() still report what was asked for.
    m_bitmap = createBitmap(width > 0 ? width : 1, height > 0 ? height : 1);
    m_previous = selectObject(m_dc, m_bitmap);
}

CBitmapDC CBitmapDC::adopting(GdiHandle bitmap) {
    CBitmapDC dc;
    BitmapInfo info;
    getObject(bitmap, info);
    dc.m_dc = createCompatibleDc();
    dc.m_bitmap = bitmap;
    // Keeps the destructor from deleting the caller's bitmap.
    dc.m_owned = false;
    dc.m_width = info.width;
    dc.m_height = info.height;
    dc.m_previous = selectObject(dc.m_dc, bitmap);
    return dc;
}

// The source is left with a null m_dc, at which its destructor returns at once.
CBitmapDC::CBitmapDC(CBitmapDC&& other) noexcept
    : CDC(std::exchange(other.m_dc, nullptr)), m_bitmap(std::exchange(other.m_bitmap, nullptr)),
      m_previous(std::exchange(other.m_previous, nullptr)), m_owned(other.m_owned), m_width(other.m_width),
      m_height(other.m_height) {}

GdiHandle CBitmapDC::releaseBitmap() {
    // The bitmap stays selected in this DC until the destructor puts the previous one back.
    m_owned = false;
    return m_bitmap;
}

CBitmapDC::~CBitmapDC() {
    if (!m_dc)
        return;
    if (m_previous)
        selectObject(m_dc, m_previous);
    deleteDc(m_dc);
    if (m_owned && m_bitmap)
        deleteObject(m_bitmap);
}

} // namespace fw
