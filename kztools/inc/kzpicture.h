#pragma once

// KzPicture: shows a bitmap of the resource store, clipped to its rect. The bitmap is looked up on
// the first paint; an id the store does not know becomes 0 and the picture stays empty.
//
// Ownership: holds a reference on the bitmap it shows and drops it when destroyed (deleting the
// bitmap when that was the last one). Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzBitmapResource;

class KzPicture : public KzControl {
public:
    KzPicture(int32_t bitmapId, const KzRect& rect) : KzControl(0, rect), m_bitmapId(bitmapId) {}
    ~KzPicture() override;

    int32_t typeCode() const override { return KzTypePicture; }
    void paint(KzPainter& painter) override;

    int32_t bitmapId() const { return m_bitmapId; }
    const KzBitmapResource* bitmap() const { return m_bitmap; }

private:
    int32_t m_bitmapId = 0;
    KzBitmapResource* m_bitmap = nullptr;
};
