/*
 * Draws an arrow on a button face and leaves press handling to KzButton. The direction only
 * selects which of two outlines paint builds; changing it requests a repaint, and a pressed look
 * moves the arrow one pixel right and down.
 */
#include "kztools/inc/kzarrowbutton.h"

#include "kztools/inc/kzpainter.h"

KzArrowButton::KzArrowButton(const KzRect& rect, int32_t direction)
    : KzButton(0, rect, false, false), m_direction(direction) {
    // Arrows are part of their owner control and never in the tab order.
    setTabStop(false);
}

void KzArrowButton::setDirection(int32_t direction) {
    if (direction == m_direction)
        return;
    m_direction = direction;
    invalidate(false);
}

void KzArrowButton::paint(KzPainter& painter) {
    paintFace(painter);
    const KzRect& r = rect();
    int32_t shift = looksPressed() ? 1 : 0;
    int32_t left = r.x + 2 + shift;
    int32_t right = r.x + r.width - 2 + shift;
    int32_t top = r.y + 2 + shift;
    int32_t bottom = r.y + r.height - 2 + shift;
    // Unpressed at x 0, widths 16 and 17 both give half 6: the tip's corners meet at 8 for the
    // even width and lie at 9 and 8 for the odd one.
    int32_t half = (right - left) / 2;
    KzPoint points[4];
    if (m_direction == 0) {
        points[0] = {left - 1, bottom - 1};
        points[1] = {right - 1, bottom - 1};
        points[2] = {right - half - 1, top - 1};
        points[3] = {left + half - 1, top - 1};
    } else {
        points[0] = {left, top};
        points[1] = {right, top};
        points[2] = {right - half, bottom};
        points[3] = {left + half, bottom};
    }
    painter.polygon(points, 4, isEffectivelyEnabled() ? 3 : 4, true);
}
