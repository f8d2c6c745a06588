/*
 * Draws a group box as two nested bevels with the caption set into the top line.
 */
#include "kztools/inc/kzgroupbox.h"

#include "kztools/inc/kzpainter.h"

#include <algorithm>

void KzGroupBox::paint(KzPainter& painter) {
    const KzRect& r = rect();
    const KzString& caption = text();
    int32_t h = painter.textHeight(caption.c_str());
    KzRect frame = r;
    // Lowers the top edge to the middle of the caption: a text height of 12 moves it down 6 and
    // shortens the frame by 6.
    frame.y += h / 2;
    frame.height -= h / 2;
    painter.bevel(frame, true);
    frame.deflate(1);
    painter.bevel(frame, false);
    if (caption.isEmpty())
        return;
    KzString label(" ");
    label.append(caption.c_str());
    label.append(' ');
    KzRect textRect(r.x + 4, r.y, r.width - 8, h);
    // Blank out the frame line behind the caption.
    painter.fillRectIndex(
        KzRect(textRect.x, textRect.y, std::min(painter.textWidth(label.c_str()), textRect.width), h), 0);
    painter.setBackColour(0);
    painter.setTextColour(isEffectivelyEnabled() ? 3 : 4);
    painter.drawText(textRect, label.c_str(), 2, 0, false, true);
}
