/*
 * Draws a check box with its mark and text, and reports an activation to the parent, from which it
 * travels up the tree.
 */
#include "kztools/inc/kzcheckbox.h"

#include "kztools/inc/kzpainter.h"

void KzCheckBox::activate() {
    if (parent())
        parent()->onCheckBoxClicked(this);
}

void KzCheckBox::paint(KzPainter& painter) {
    KzRect box = paintMarkBackground(painter);
    if (checkedAndPressed())
        painter.checkMark(box, isEffectivelyEnabled() ? 3 : 4);
    else if (lookDiffers())
        painter.fillRectIndex(box, 1);
    painter.bevel(box, true);
    paintMarkText(painter, box);
}
