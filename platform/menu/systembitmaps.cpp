// The system's bitmaps of the caption buttons, as menus show them beside their items: a raised
// button face of 16 × 14 pixels with the button's glyph in the button text colour.
//
// Threads: any; each call makes a new bitmap the caller owns.

#include "platform/controls/draw3d.h"
#include "platform/gdi/dc.h"
#include "platform/menu/menu.h"

namespace platform {

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 14;

std::uint32_t captionKind(std::uintptr_t id) {
    return id == OBM_REDUCE ? DFCS_CAPTIONMIN : id == OBM_RESTORE ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONCLOSE;
}

} // namespace

GdiHandle loadBitmap(std::uintptr_t instance, std::uintptr_t id) {
    if (instance != 0 || (id != OBM_REDUCE && id != OBM_RESTORE && id != OBM_CLOSE))
        return nullptr;
    GdiHandle bitmap = createBitmap(kWidth, kHeight);
    DcHandle dc = createCompatibleDc();
    GdiHandle old = selectObject(dc, bitmap);
    drawFrameControl(dc, {0, 0, kWidth, kHeight}, DFC_CAPTION, captionKind(id));
    selectObject(dc, old);
    deleteDc(dc);
    return bitmap;
}

} // namespace platform
