#pragma once

// KzGroupBox: an etched frame with its caption in the top edge; its children are the controls it
// groups (disabling it disables them).
// Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzGroupBox : public KzControl {
public:
    KzGroupBox(int32_t textId, const KzRect& rect) : KzControl(textId, rect) {}
    KzGroupBox(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
        : KzControl(record, store, ownerWindow) {}

    int32_t typeCode() const override { return KzTypeGroupBox; }
    void paint(KzPainter& painter) override;
};
