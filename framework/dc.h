#pragma once

// Device contexts as objects: CDC around a DC of the platform with the drawing the programs use,
// and the DCs that own what they hold: CPaintDC (a window's paint pass), CClientDC (a window's
// client area outside painting) and CBitmapDC (a memory DC holding a bitmap of its own size).
// CGdiObject owns a pen, brush, font or bitmap and deletes it.
//
// Ownership: CDC owns nothing; each owning class releases its DC (and bitmap) when it goes, after
// putting back what was selected into it. Threads: one thread at a time, like the DCs.

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/window/paint.h"

#include <string_view>

namespace fw {

using platform::ColorRef;
using platform::DcHandle;
using platform::GdiHandle;
using platform::Hwnd;
using platform::Point;
using platform::Rect;

class CGdiObject {
public:
    explicit CGdiObject(GdiHandle object = nullptr) : m_object(object) {}
    ~CGdiObject() { reset(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    CGdiObject(CGdiObject&& other) noexcept : m_object(other.release()) {}
    CGdiObject& operator=(CGdiObject&& other) noexcept;

    GdiHandle get() const { return m_object; }
    GdiHandle release();
    void reset(GdiHandle object = nullptr);

private:
    GdiHandle m_object;
};

class CDC {
public:
    explicit CDC(DcHandle dc = nullptr) : m_dc(dc) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    DcHandle handle() const { return m_dc; }

    GdiHandle SelectObject(GdiHandle object) const { return platform::selectObject(m_dc, object); }
    ColorRef SetTextColor(ColorRef color) const { return platform::setTextColor(m_dc, color); }
    ColorRef SetBkColor(ColorRef color) const { return platform::setBkColor(m_dc, color); }

    void FillSolidRect(const Rect& rect, ColorRef color) const;
    // One-pixel frame just inside `rect`: top and left in `topLeft`, bottom and right in
    // `bottomRight`.
    void Draw3dRect(const Rect& rect, ColorRef topLeft, ColorRef bottomRight) const;
    // A solid line of `color` from one point to the other, leaving out the last pixel.
    void Line(Point from, Point to, ColorRef color, int width = 1) const;
    // Text in the selected font and text colour, drawText's formats, transparent background.
    int DrawText(std::string_view text, Rect rect, unsigned format) const;
    platform::Size GetTextExtent(std::string_view text) const;
    int GetTextHeight() const;
    bool BitBlt(int x, int y, int width, int height, const CDC& source, int xSrc, int ySrc,
                std::uint32_t rop = platform::SRCCOPY) const;

protected:
    DcHandle m_dc;
};

// beginPaint to endPaint of the window's WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(Hwnd window);
    ~CPaintDC() override;
    const Rect& paintRect() const { return m_info.rect; }

private:
    Hwnd m_window;
    platform::PaintInfo m_info;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(Hwnd window);
    ~CClientDC() override;

private:
    Hwnd m_window;
};

// A memory DC with a bitmap of width × height of its own (black at first), selected while the DC
// lives. `adopt` lets it keep a bitmap it did not make (given back, not deleted, at the end).
class CBitmapDC : public CDC {
public:
    CBitmapDC(int width, int height);
    // Selects `bitmap` (owned by the caller) instead of making one.
    static CBitmapDC adopting(GdiHandle bitmap);
    ~CBitmapDC() override;
    CBitmapDC(CBitmapDC&& other) noexcept;

    GdiHandle bitmap() const { return m_bitmap; }
    // The bitmap, kept after the DC goes (the caller deletes it).
    GdiHandle releaseBitmap();
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    CBitmapDC() = default;
    GdiHandle m_bitmap = nullptr;
    GdiHandle m_previous = nullptr;
    bool m_owned = true;
    int m_width = 0;
    int m_height = 0;
};

} // namespace fw
