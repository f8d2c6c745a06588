/*
 * Paints a group box in layers that depend on their order: the ground, the etched frame, a patch
 * of ground that opens the frame, and the title in that gap. The same source, flat colour or
 * `beneath`, serves for ground and patch, so the patch blends in. The image's origin is taken to
 * lie at the top left corner of `rect`.
 */
#include "cpl/cool/coolgroupbox.h"

#include "cpl/cool/cooldc.h"

#include <QFontMetrics>

namespace cool {

void paintGroupBox(CCoolDC& dc, const QRect& rect, const CCoolColorScheme& s, const GroupBoxLook& look,
                   const QImage& beneath) {
    auto c = [&](int i) { return s.GetColor(i); };
    if (beneath.isNull())
        dc.FillSolidRect(rect, c(kBackground));
    else
        dc.painter().drawImage(rect.topLeft(), beneath);
    QFontMetrics metrics(look.font);
    // The top edge runs through the middle of the title line: a font height of 16 puts it 8 pixels
    // down.
    QRect frame = rect.adjusted(0, metrics.height() / 2, 0, 0);
    dc.Draw3dRect(frame, c(kBackgroundShadow), c(kBackgroundHighlight));
    // The same frame one pixel further in with its two colours swapped makes the line look like a
    // groove.
    dc.Draw3dRect(frame.adjusted(1, 1, -1, -1), c(kBackgroundHighlight), c(kBackgroundShadow));
    if (look.flat)
        dc.Draw3dRect(frame.adjusted(2, 2, -2, -2), c(kBackgroundShadow), c(kBackgroundHighlight));
    if (look.title.isEmpty())
        return;
    // The 8 extra pixels leave 4 on each side of the text. A text of 52 pixels gives a patch of
    // 60, which in a box 200 wide starts 70 from the left when centred.
    int textWidth = metrics.horizontalAdvance(look.title) + 8;
    int x = (look.alignment & Qt::AlignHCenter) ? rect.left() + (rect.width() - textWidth) / 2
            : (look.alignment & Qt::AlignRight) ? rect.right() - 8 - textWidth
                                                : rect.left() + 8;
    QRect title(x, rect.top(), textWidth, metrics.height());
    // The frame stops where the title stands.
    if (beneath.isNull())
        dc.FillSolidRect(title, c(kBackground));
    else
        dc.painter().drawImage(title.topLeft(), beneath, title.translated(-rect.topLeft()));
    dc.painter().setFont(look.font);
    if (look.shadowedTitle)
        dc.DrawText(title.translated(1, 1), look.title, c(kBackgroundShadow), Qt::AlignCenter);
    dc.DrawText(title, look.title, look.enabled ? c(kText) : c(kTextDim), Qt::AlignCenter);
}

} // namespace cool
