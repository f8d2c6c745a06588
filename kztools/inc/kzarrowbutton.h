#pragma once

// KzArrowButton: a button showing a triangle, used by the list box and the scroll bar. Clicks reach
// the parent as onNotify code 3, presses and releases as codes 1 and 2. It never takes the focus.
// Threading: the dialog's thread only.

#include "kztools/inc/kzbutton.h"

class KzArrowButton : public KzButton {
public:
    // 0 points up; 1 (and 2, 3) point down.
    KzArrowButton(const KzRect& rect, int32_t direction);

    int32_t typeCode() const override { return KzTypeArrowButton; }
    bool canFocus() const override { return false; }
    void paint(KzPainter& painter) override;

    int32_t direction() const { return m_direction; }
    void setDirection(int32_t direction);

private:
    int32_t m_direction = 1;
};
