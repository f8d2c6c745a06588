/*
 * Draws an etched group box in layers. Two one-pixel frames with swapped colours, one inside the
 * other, make the groove, and a flat box adds a third. The title goes last, into a gap that is
 * worked out first and shared by all the frames.
 */
#include "cpl/cool/coolgroupbox.h"

#include "platform/gdi/text.h"

#include <algorithm>

namespace cool {

using namespace platform;

namespace {

// Draw3dRect's frame with its top edge left out between `gapLeft` and `gapRight`.
void frameWithGap(const CCoolDC& dc, const Rect& r, ColorRef topLeft, ColorRef bottomRight, int gapLeft,
                  int gapRight) {
    if (r.isEmpty())
        return;
    // The gap is limited to the frame: with both its ends at or beyond r.right, as for a box
    // without a title, this strip alone covers the top edge.
    dc.FillSolidRect({r.left, r.top, std::min(gapLeft, r.right - 1), r.top + 1}, topLeft);
    dc.FillSolidRect({std::max(gapRight, r.left), r.top, r.right - 1, r.top + 1}, topLeft);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    // The right column and the bottom row take the corners at their ends, so the top and left
    // strips stop one pixel short of them.
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

} // namespace

void paintGroupBox(const CCoolDC& dc, const Rect& rect, const CCoolColorScheme& s, const GroupBoxLook& look) {
    auto c = [&](int i) { return s.GetColor(i); };
    const int lineHeight = dc.GetTextHeight();
    Rect frame{rect.left, rect.top + lineHeight / 2, rect.right, rect.bottom};
    int textWidth = look.title.empty() ? 0 : dc.GetTextExtent(look.title).cx + 8;
    // In a box from 0 to 200 with a title 52 pixels wide, textWidth is 60 and x becomes 70
    // centred, 132 right or 8 left.
    int x = look.alignment == DT_CENTER  ? rect.left + (rect.width() - textWidth) / 2
            : look.alignment == DT_RIGHT ? rect.right - 8 - textWidth
                                         : rect.left + 8;
    // The frame stops where the title stands.
    int gapLeft = textWidth ? x : rect.right, gapRight = textWidth ? x + textWidth : rect.right;
    frameWithGap(dc, frame, c(kBackgroundShadow), c(kBackgroundHighlight), gapLeft, gapRight);
    frameWithGap(dc, inset(frame, 1, 1), c(kBackgroundHighlight), c(kBackgroundShadow), gapLeft, gapRight);
    if (look.flat)
        frameWithGap(dc, inset(frame, 2, 2), c(kBackgroundShadow), c(kBackgroundHighlight), gapLeft,
                     gapRight);
    if (!textWidth)
        return;
    Rect title{x, rect.top, x + textWidth, rect.top + lineHeight};
    const unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (look.shadowedTitle)
        dc.DrawTextIn(offsetRect(title, 1, 1), look.title, c(kBackgroundShadow), format);
    dc.DrawTextIn(title, look.title, look.enabled ? c(kText) : c(kTextDim), format);
}

} // namespace cool
