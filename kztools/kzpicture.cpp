#include "kztools/inc/kzpicture.h"

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kzresourcestore.h"

KzPicture::~KzPicture() {
    if (!m_bitmap)
        return;
    m_bitmap->release();
    if (m_bitmap->isUnreferenced())
        delete m_bitmap;
}

void KzPicture::paint(KzPainter& painter) {
    // Without a store there is nothing to look the picture up in; the id is kept for later.
    if (!m_bitmap && m_bitmapId > 0 && painter.store()) {
        m_bitmap = painter.store()->bitmapById(uint32_t(m_bitmapId));
        if (m_bitmap)
            m_bitmap->retain();
        else
            m_bitmapId = 0;
    }
    painter.drawBitmap(m_bitmap, rect());
}
