/*
 * Shows a popup with a list of rows, of which one can be picked by pressing, dragging and
 * releasing the left button. Layout happens in paint: it measures the row height, lets fitRows
 * shrink the popup or provide a scroll bar, and takes m_first from that bar. The mouse methods
 * turn positions into items through rowAt, which relies on the row height and m_first left by the
 * last paint. The highlight follows the mouse, while the items' selected flags change only on
 * release.
 */
#include "kztools/inc/kzpopuplist.h"

#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kzscrollbar.h"

#include <algorithm>

KzListItem* KzPopupList::item(int32_t index) const {
    if (index < 0 || index >= m_items.count())
        return nullptr;
    return static_cast<KzListItem*>(m_items.at(index));
}

void KzPopupList::onOpened() {
    m_first = 0;
    m_pressed = 0;
    // Scrolling has to wait for the first paint, since the number of visible rows is not known
    // before that.
    m_scrollIntoView = 1;
    m_highlighted = -1;
    for (int32_t i = 0; i < itemCount(); ++i) {
        if (item(i)->selected) {
            m_highlighted = i;
            break;
        }
    }
}

void KzPopupList::dropScrollBar() {
    if (!m_scrollBar)
        return;
    KzScrollBar* bar = m_scrollBar;
    m_scrollBar = nullptr;
    releaseCapture(getCapture()); // only the scroll bar's parts can hold the inner capture
    bar->destroy();
}

// Returns how many rows to draw and matches the popup and its scroll bar to the item count. With
// an inner height of 100 and rows of 16, 6 rows fit; 4 items shrink the inner height to 64 and,
// with the 2 pixel border added back, the popup to 68. With 10 items the size stays and a scroll
// bar covers 0 to 9 with a page of 6.
int32_t KzPopupList::fitRows(const KzRect& innerRect) {
    KzRect inner = innerRect;
    int32_t rows = std::max(inner.height / m_rowHeight, 0);
    int32_t count = itemCount();
    if (count < rows) {
        rows = count;
        inner.height = count * m_rowHeight;
        inner.inflate(2);
        setRect(inner);
        dropScrollBar();
    } else if (count == rows) {
        // Items that fit exactly need no scroll bar either, even one left from an earlier opening.
        dropScrollBar();
    } else if (!m_scrollBar) {
        const KzRect& r = rect();
        m_scrollBar =
            new KzScrollBar(KzRect(r.x + r.width - kScrollBarWidth, r.y, kScrollBarWidth, r.height), true);
        m_scrollBar->setRange(0, count - 1, 0, rows);
        addChild(m_scrollBar);
    } else if (m_scrollBar->maximum() != count - 1 || m_scrollBar->pageSize() != rows) {
        // A scroll bar kept from an earlier opening follows the items as they are now.
        m_scrollBar->setRange(0, count - 1, m_scrollBar->position(), rows);
    }
    return rows;
}

// Moves m_first just far enough to show the highlighted row: with 6 rows from 0 and row 9
// highlighted, it becomes 4. The flag is cleared afterwards, so later paints leave the user's
// scrolling alone.
void KzPopupList::scrollIntoView(int32_t rows) {
    if (m_scrollIntoView && m_highlighted >= 0) {
        if (m_highlighted < m_first)
            m_first = m_highlighted;
        else if (m_highlighted >= m_first + rows)
            m_first = m_highlighted - rows + 1;
        // The next paint reads m_first back from the scroll bar, so the bar has to learn the new
        // position.
        if (m_scrollBar)
            m_scrollBar->setRange(0, itemCount() - 1, m_first, rows);
    }
    m_scrollIntoView = 0;
}

void KzPopupList::paint(KzPainter& painter) {
    // At least 1, because fitRows and rowAt divide by it.
    m_rowHeight = std::max(painter.textHeight("ABC"), 1);
    KzRect inner = rect();
    inner.deflate(2);
    int32_t rows = fitRows(inner);
    // Taken again because fitRows may have changed the rectangle.
    inner = rect();
    inner.deflate(2);
    if (m_scrollBar)
        m_first = m_scrollBar->position();
    scrollIntoView(rows);
    painter.fillRectIndex(rect(), 0);
    painter.bevel(rect(), true);
    for (int32_t i = 0; i < rows; ++i) {
        // Null once m_first + i passes the last item, which leaves the remaining rows blank.
        KzListItem* row = item(m_first + i);
        if (!row)
            break;
        int32_t y = inner.y + i * m_rowHeight;
        // The text starts one row height in, leaving a square on the left for the check mark.
        KzRect textRect(inner.x + m_rowHeight, y, inner.width - m_rowHeight, m_rowHeight);
        if (m_first + i == m_highlighted) {
            painter.fillRectIndex(textRect, 5);
            painter.setBackColour(5);
            painter.setTextColour(7);
        } else {
            painter.setBackColour(0);
            painter.setTextColour(3);
        }
        painter.drawText(textRect, row->text.c_str(), 1, 0, false, true);
        if (row->selected)
            painter.checkMark(KzRect(inner.x, y, m_rowHeight, m_rowHeight), 3);
    }
}

int32_t KzPopupList::rowAt(int32_t x, int32_t y) const {
    // The rows as paint lays them out: inside the bevel, left of the scroll bar, as many as fit.
    KzRect rows = rect();
    rows.deflate(2);
    // Near the end fewer rows are left than fit: with 20 items, m_first at 17 and room for 6, only
    // 3 count. The inner max keeps the upper bound from falling below 0, which std::clamp
    // requires.
    int32_t shown = std::clamp(rows.height / m_rowHeight, 0, std::max(itemCount() - m_first, 0));
    rows.height = shown * m_rowHeight;
    if (m_scrollBar)
        rows.width = std::min(rows.width, m_scrollBar->rect().x - rows.x);
    if (!rows.contains(x, y))
        return -1;
    return (y - rows.y) / m_rowHeight + m_first;
}

bool KzPopupList::onMouseDown(int32_t x, int32_t y, bool left, bool, bool, bool) {
    if (!rect().contains(x, y)) {
        closePopup();
        return true;
    }
    if (!left)
        return true;
    // May be -1 for a press beside the rows; dragging onto a row then still highlights it.
    m_highlighted = rowAt(x, y);
    m_pressed = 1;
    invalidate(false);
    return true;
}

bool KzPopupList::onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) {
    if (passToInnerCapture(KzMouseEvent::Move, x, y, left, right, shift, ctrl))
        return true;
    if (!m_pressed)
        return true;
    // Between rows and outside the list the highlight stays where it was.
    int32_t row = rowAt(x, y);
    if (row != -1 && row != m_highlighted) {
        m_highlighted = row;
        invalidate(false);
    }
    return true;
}

bool KzPopupList::onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) {
    if (passToInnerCapture(KzMouseEvent::Up, x, y, left, right, shift, ctrl))
        return true;
    // Only the release of the left button pressed in the list counts; the left button still down
    // means another one went up.
    if (!m_pressed || left)
        return true;
    // Releasing away from the highlighted row closes the list with the selection unchanged. The
    // flags are set before closePopup, so the owner already sees the new choice in onPopupClosed.
    if (rowAt(x, y) == m_highlighted && m_highlighted != -1 && m_highlighted < itemCount()) {
        for (int32_t i = 0; i < itemCount(); ++i)
            item(i)->selected = 0;
        item(m_highlighted)->selected = 1;
    }
    closePopup();
    return true;
}

bool KzPopupList::onKeyDown(int32_t, bool, bool, bool) {
    return true;
}

// The repaint picks up the scroll bar's current position.
void KzPopupList::onNotify(int32_t, KzControl*, int32_t, int32_t) {
    invalidate(false);
}
