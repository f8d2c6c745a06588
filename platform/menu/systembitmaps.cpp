// The system's bitmaps of the caption buttons, as menus show them beside their items: a raised
// button face of 16 × 14 pixels with the button's glyph in the button text colour.
//
// Threads: any; each call makes a new bitmap the caller owns.

#include "platform/controls/draw3d.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/syscolor.h"
#include "platform/menu/menu.h"

namespace platform {

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 14;

void fill(DcHandle dc, const Rect& r, ColorRef color) {
    GdiHandle brush = createSolidBrush(color);
    fillRect(dc, r, brush);
    deleteObject(brush);
}

// The glyph inside the face: minimise's bar, restore's two overlapping windows, close's cross.
void drawGlyph(DcHandle dc, std::uintptr_t id, ColorRef ink) {
    if (id == OBM_REDUCE) {
        fill(dc, {4, 9, 10, 11}, ink);
        return;
    }
    if (id == OBM_RESTORE) {
        const Rect back{5, 2, 12, 8}, front{2, 5, 9, 11};
        for (const Rect& r : {back, front}) {
            fill(dc, {r.left, r.top, r.right, r.top + 2}, ink);
            fill(dc, {r.left, r.top, r.left + 1, r.bottom}, ink);
            fill(dc, {r.right - 1, r.top, r.right, r.bottom}, ink);
            fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, ink);
        }
        fill(dc, {front.left + 1, front.top + 2, front.right - 1, front.bottom - 1},
             getSysColor(COLOR_BTNFACE));
        return;
    }
    for (int i = 0; i < 7; ++i) {
        fill(dc, {4 + i, 3 + i, 6 + i, 4 + i}, ink);
        fill(dc, {10 - i, 3 + i, 12 - i, 4 + i}, ink);
    }
}

} // namespace

GdiHandle loadBitmap(std::uintptr_t instance, std::uintptr_t id) {
    if (instance != 0 || (id != OBM_REDUCE && id != OBM_RESTORE && id != OBM_CLOSE))
        return nullptr;
    GdiHandle bitmap = createBitmap(kWidth, kHeight);
    DcHandle dc = createCompatibleDc();
    GdiHandle old = selectObject(dc, bitmap);
    Rect face{0, 0, kWidth, kHeight};
    fill(dc, face, getSysColor(COLOR_BTNFACE));
    drawEdge(dc, face, EDGE_RAISED, BF_RECT);
    drawGlyph(dc, id, getSysColor(COLOR_BTNTEXT));
    selectObject(dc, old);
    deleteDc(dc);
    return bitmap;
}

} // namespace platform
