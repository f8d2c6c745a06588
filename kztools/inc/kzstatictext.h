#pragma once

// KzStaticText: a caption drawn over the parent's background (the rect is not filled), aligned in
// its rect, wrapped by default, in the enabled or disabled text colour or a colour of its own.
// Threading: the dialog's thread only.

#include "kztools/inc/kzcolor.h"
#include "kztools/inc/kzcontrol.h"

class KzStaticText : public KzControl {
public:
    enum Vertical : int32_t { Bottom = 0, Middle = 1, Top = 2 };
    enum Horizontal : int32_t { Left = 0, Centre = 1, Right = 2 };

    KzStaticText(int32_t textId, const KzRect& rect) : KzControl(textId, rect) {}
    KzStaticText(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    int32_t typeCode() const override { return KzTypeStaticText; }
    void writeRecord(KzByteBuffer& buffer) const override;
    void paint(KzPainter& painter) override;

    void setColour(KzColor colour);
    void setHorizontalAlignment(int32_t value);
    void setVerticalAlignment(int32_t value);
    bool wrap() const { return m_wrap != 0; }
    void setWrap(bool wrap);

    int32_t verticalAlignment() const { return m_vertical; }
    int32_t horizontalAlignment() const { return m_horizontal; }
    bool hasOwnColour() const { return m_ownColourSet != 0; }
    KzColor colour() const { return m_ownColour; }

private:
    int32_t m_vertical = Middle;
    int32_t m_horizontal = Left;
    uint8_t m_wrap = 1;
    KzColor m_ownColour;
    uint8_t m_ownColourSet = 0;
};
