#include "kztools/inc/kzradiobutton.h"

#include "kztools/inc/kzpainter.h"

void KzRadioButton::activate() {
    if (parent())
        parent()->onRadioClicked(this);
}

namespace {

// A ring drawn twice, one pixel apart: the lower right one in `shadow`, the other in `edge`.
void ringPair(KzPainter& painter, int32_t cx, int32_t cy, int32_t radius, int32_t shadow, int32_t edge) {
    painter.setPen(shadow);
    painter.circle(cx + 1, cy + 1, radius);
    painter.setPen(edge);
    painter.circle(cx, cy, radius);
}

} // namespace

void KzRadioButton::paint(KzPainter& painter) {
    KzRect box = paintMarkBackground(painter);
    int32_t cx = box.x + box.width / 2;
    int32_t cy = box.y + box.height / 2;
    int32_t radius = box.width / 2;
    ringPair(painter, cx, cy, radius, 2, 1);
    if (checkedAndPressed()) {
        bool enabled = isEffectivelyEnabled();
        painter.filledCircle(cx + 1, cy + 1, radius - 3, enabled ? 4 : 3);
        painter.filledCircle(cx, cy, radius - 3, enabled ? 3 : 4);
    } else if (lookDiffers()) {
        ringPair(painter, cx, cy, radius, 1, 2); // pressed: the shadow swaps sides
    }
    paintMarkText(painter, box);
}
