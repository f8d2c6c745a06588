#pragma once

// KzCheckBox: a button with a square mark. Activating it tells the parent (onCheckBoxClicked); the
// parent decides and calls setChecked, the box never toggles itself.
// Threading: the dialog's thread only.

#include "kztools/inc/kzbutton.h"

class KzCheckBox : public KzButton {
public:
    KzCheckBox(int32_t textId, const KzRect& rect) : KzButton(textId, rect, false, false) {}
    KzCheckBox(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
        : KzButton(record, store, ownerWindow) {}

    int32_t typeCode() const override { return KzTypeCheckBox; }
    void paint(KzPainter& painter) override;
    void activate() override;
};
