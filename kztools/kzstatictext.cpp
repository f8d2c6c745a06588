/*
 * Draws a text with its alignment, wrapping and an optional colour of its own, and requests a
 * repaint when one of these is changed.
 */
#include "kztools/inc/kzstatictext.h"

#include "kztools/inc/kzpainter.h"
#include "platform/gdi/dc.h"

KzStaticText::KzStaticText(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
    : KzControl(record, store, ownerWindow) {
    // Read in the order in which writeRecord writes them, the vertical value first, after the base
    // class's part.
    record.readInt32(m_vertical);
    record.readInt32(m_horizontal);
}

void KzStaticText::writeRecord(KzByteBuffer& buffer) const {
    KzControl::writeRecord(buffer);
    buffer.writeInt32(m_vertical);
    buffer.writeInt32(m_horizontal);
}

void KzStaticText::paint(KzPainter& painter) {
    painter.setBackColour(0);
    // An own colour wins over both state colours, so a disabled text that has one does not change
    // to colour 4.
    if (hasOwnColour())
        platform::setTextColor(painter.dc(), m_ownColour.windowsValue());
    else
        painter.setTextColour(isEffectivelyEnabled() ? 3 : 4);
    painter.drawText(rect(), text().c_str(), m_vertical, m_horizontal, wrap(), true);
}

void KzStaticText::setColour(KzColor colour) {
    m_ownColour = colour;
    m_ownColourSet = 1;
    invalidate(true);
}

void KzStaticText::setHorizontalAlignment(int32_t value) {
    if (value == m_horizontal)
        return;
    m_horizontal = value;
    invalidate(true);
}

void KzStaticText::setVerticalAlignment(int32_t value) {
    if (value == m_vertical)
        return;
    m_vertical = value;
    invalidate(true);
}

void KzStaticText::setWrap(bool wrap) {
    m_wrap = wrap;
    invalidate(false);
}
