#pragma once

// KzPainter: draws one paint pass of the toolkit's controls onto a device context, in colours
// taken from the resource store's palette (indices outside 0..14 give entry 0).
//
// The first time the painter replaces the device context's pen, brush or font it keeps the object
// that was selected before; objects it replaces later are its own and are deleted at once. end()
// (or the destructor) selects the kept objects back and deletes the painter's own, so the device
// context leaves the pass as it came in.
//
// Ownership: the store and the device context belong to the caller and must outlive the painter.
// Threads: the painting window's thread.

#include "kztools/inc/kzcolor.h"
#include "kztools/inc/kzpoint.h"
#include "kztools/inc/kzrect.h"
#include "platform/gdi/dc.h"

#include <cstdint>

class KzBitmapResource;
class KzResourceStore;
struct KzFont;

class KzPainter {
public:
    // Palette roles the painter itself uses.
    static constexpr int32_t kLightEdge = 1;
    static constexpr int32_t kDarkEdge = 2;
    static constexpr int32_t kFocusColour = 9;

    // A null store paints every palette colour as black.
    KzPainter(KzResourceStore* store, platform::DcHandle dc);
    KzPainter(KzResourceStore* store, platform::DcHandle dc, const KzFont& font);
    ~KzPainter();
    KzPainter(const KzPainter&) = delete;
    KzPainter& operator=(const KzPainter&) = delete;

    // Restores the device context; the painter draws nothing afterwards.
    void end();

    KzResourceStore* store() const { return m_store; }
    platform::DcHandle dc() const { return m_dc; }
    KzColor colour(int32_t index) const;

    void setFont(const KzFont& font);
    // Selects a solid 1-pixel pen of the palette colour, for moveTo/lineTo and circle.
    void setPen(int32_t index);
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);

    void fillRect(const KzRect& rect, KzColor colour);
    void fillRectIndex(const KzRect& rect, int32_t index);
    // Left and top edge light, right and bottom dark when raised; swapped when sunken.
    void bevel(const KzRect& rect, bool raised);
    // Left and top edge in first, right and bottom edge in second.
    void bevelColours(const KzRect& rect, int32_t first, int32_t second);
    void frame(const KzRect& rect, int32_t index);
    void focusRect(const KzRect& rect);
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index);
    void checkMark(const KzRect& rect, int32_t index);
    // Filled with the colour, outlined in the current pen.
    void filledCircle(int32_t cx, int32_t cy, int32_t radius, int32_t index);
    // Outline in the current pen.
    void circle(int32_t cx, int32_t cy, int32_t radius);
    void polygon(const KzPoint* points, int32_t count, int32_t index, bool filled);

    // vertical: 0 bottom, 1 centre, 2 top; horizontal: 0 left, 1 centre, 2 right (single lines;
    // wrap breaks words instead). Not clipped to the rect.
    void drawText(const KzRect& rect, const char* text, int32_t vertical, int32_t horizontal, bool wrap,
                  bool ellipsis);
    void setTextColour(int32_t index);
    void setBackColour(int32_t index);
    int32_t textWidth(const char* text);
    int32_t textHeight(const char* text);

    // The top-left part of the picture, clipped to the rect. Null draws nothing.
    void drawBitmap(const KzBitmapResource* bitmap, const KzRect& rect);

private:
    // Selects a new object of the painter's own, keeping the context's original the first time.
    void replace(platform::GdiHandle object, platform::GdiHandle& original, platform::GdiHandle& own);
    void selectBrush(int32_t index);

    KzResourceStore* m_store = nullptr;
    platform::DcHandle m_dc = nullptr;
    platform::GdiHandle m_originalPen = nullptr;
    platform::GdiHandle m_originalBrush = nullptr;
    platform::GdiHandle m_originalFont = nullptr;
    platform::GdiHandle m_pen = nullptr;
    platform::GdiHandle m_brush = nullptr;
    platform::GdiHandle m_font = nullptr;
};
