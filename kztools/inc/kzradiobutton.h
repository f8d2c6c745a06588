#pragma once

// KzRadioButton: a button with a round mark. Activating it tells the parent (onRadioClicked), which
// checks it and unchecks its group; the button never changes its own state.
// Threading: the dialog's thread only.

#include "kztools/inc/kzbutton.h"

class KzRadioButton : public KzButton {
public:
    KzRadioButton(int32_t textId, const KzRect& rect) : KzButton(textId, rect, false, false) {}
    KzRadioButton(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
        : KzButton(record, store, ownerWindow) {}

    int32_t typeCode() const override { return KzTypeRadioButton; }
    void paint(KzPainter& painter) override;
    void activate() override;
};
