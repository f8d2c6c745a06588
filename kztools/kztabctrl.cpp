/*
 * Draws a row of tabs above a shared page area and shows the pane that belongs to the selected
 * tab. Panes are child controls, and m_selected is an index into the child list. Painting stores
 * each tab's rectangle in its pane, and mouse hits are tested against those rectangles, so hit
 * testing follows the last paint. Keys and clicks go through switchTo(), which informs the parent,
 * while select() changes the pane without telling it.
 */
#include "kztools/inc/kztabctrl.h"

#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kztabpane.h"

KzTabCtrl::KzTabCtrl(const KzRect& rect) : KzControl(0, rect) {
    setTabStop(true);
}

KzTabCtrl::KzTabCtrl(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
    : KzControl(record, store, ownerWindow) {}

KzTabPane* KzTabCtrl::pane(int32_t index) const {
    KzControl* control = child(index);
    // The type code is checked before the cast, because a child need not be a pane.
    if (!control || control->typeCode() != KzTypeTabPane)
        return nullptr;
    return static_cast<KzTabPane*>(control);
}

void KzTabCtrl::addPane(KzTabPane* pane) {
    if (!pane || addChild(pane) == 0)
        return;
    // Lays out every child again, which gives the new pane its page rectangle.
    onRectChanged();
    // With nothing selected yet, child 0 becomes the selection and the new pane is not hidden.
    // Later panes start hidden.
    if (m_selected < 0 && this->pane(0)) {
        m_selected = 0;
        invalidate(true);
        return;
    }
    pane->setVisible(false);
    invalidate(true);
}

KzTabPane* KzTabCtrl::createPane(int32_t textId) {
    return new KzTabPane(textId, this);
}

void KzTabCtrl::onRectChanged() {
    const KzRect& r = rect();
    // All children share one page rectangle: a control at 0,0 sized 200 by 100 gives 5,25 sized
    // 190 by 70.
    for (int32_t i = 0; i < childCount(); ++i)
        child(i)->setRect(KzRect(r.x + 5, r.y + 25, r.width - 10, r.height - 30));
}

void KzTabCtrl::setPaneVisible(int32_t index, bool visible) {
    if (KzTabPane* p = pane(index))
        p->setVisible(visible);
}

void KzTabCtrl::select(int32_t index) {
    if (!pane(index))
        return;
    setPaneVisible(m_selected, false);
    m_selected = index;
    setPaneVisible(m_selected, true);
    invalidate(true);
}

void KzTabCtrl::switchTo(int32_t index) {
    KzTabPane* current = pane(m_selected);
    // Choosing the current tab again skips the deselect call and the hiding, but the parent still
    // gets onPaneSelected below.
    if (index != m_selected && current) {
        if (parent())
            parent()->onPaneDeselected(current);
        current->setVisible(false);
    }
    // Set before the parent is called, so m_selected already holds the new index during
    // onPaneSelected.
    m_selected = index;
    if (parent())
        parent()->onPaneSelected(pane(index));
    setPaneVisible(index, true);
    invalidate(true);
}

bool KzTabCtrl::onKeyDown(int32_t key, bool, bool, bool) {
    if (focusedControlIfActive() != this)
        return false;
    int32_t direction = 0;
    if (key == KzKeyLeft || key == KzKeyDown)
        direction = -1;
    else if (key == KzKeyRight || key == KzKeyUp)
        direction = 1;
    if (direction == 0)
        return false;
    // Starts at the neighbour, skips disabled panes and stops at either end without wrapping: from
    // 1, with pane 2 disabled, Right selects 3.
    for (int32_t i = m_selected + direction; i >= 0 && i < paneCount(); i += direction) {
        KzTabPane* candidate = pane(i);
        if (candidate && candidate->isEffectivelyEnabled()) {
            switchTo(i);
            return true;
        }
    }
    return false;
}

bool KzTabCtrl::onMouseDown(int32_t x, int32_t y, bool left, bool, bool, bool) {
    if (!left)
        return false; // only the left button switches panes
    for (int32_t i = 0; i < paneCount(); ++i) {
        KzTabPane* candidate = pane(i);
        if (!candidate || !candidate->isEffectivelyEnabled() || !candidate->tabRect().contains(x, y))
            continue;
        // The selected tab is reported again, so the parent can refresh its page.
        switchTo(i);
        focusSelf();
        return true;
    }
    return false;
}

void KzTabCtrl::paint(KzPainter& painter) {
    const KzRect& r = rect();
    painter.setBackColour(0);
    painter.fillRectIndex(r, 0);
    int32_t th = painter.textHeight("ABC") + 4;
    int32_t count = paneCount();
    // Integer division leaves a remainder: width 200 with three tabs gives 66 each, ending at 198,
    // and the closing line below covers the rest up to 199.
    int32_t tw = count > 0 ? r.width / count : r.width;
    int32_t x0 = r.x;
    int32_t base = r.y + th;
    bool focused = focusedControlIfActive() == this;
    painter.moveTo(x0, base);
    for (int32_t i = 0; i < count; ++i, x0 += tw) {
        KzTabPane* p = pane(i);
        painter.setPen(1);
        painter.lineTo(x0 + 4, base);
        painter.lineTo(x0 + 8, r.y);
        KzRect tab(x0 + 12, r.y + 2, tw - 24, th - 2);
        painter.lineTo(x0 + tw - 8, r.y);
        painter.setPen(2);
        painter.lineTo(x0 + tw - 4, base);
        painter.setPen(1);
        painter.lineTo(x0 + tw, base);
        if (p) {
            p->setTabRect(tab);
            bool enabled = isEffectivelyEnabled() && p->isEffectivelyEnabled();
            painter.setTextColour(enabled ? 3 : 4);
            painter.drawText(tab, p->text().c_str(), 1, 0, false, true);
        }
        // Only unselected tabs get a line beneath them, so the selected one stays open towards its
        // page.
        if (i != m_selected) {
            painter.line(x0, base, x0 + tw, base, 1);
        } else if (focused) {
            tab.inflate(2, 0);
            painter.focusRect(tab);
        }
        // Puts the pen at the next tab's start, wherever the calls above left it.
        painter.moveTo(x0 + tw, base);
    }
    int32_t right = r.x + r.width - 1;
    int32_t bottom = r.y + r.height - 1;
    painter.setPen(1);
    painter.lineTo(right, base);
    painter.setPen(2);
    painter.lineTo(right, bottom);
    painter.lineTo(r.x, bottom);
    painter.setPen(1);
    painter.lineTo(r.x, base);
}
