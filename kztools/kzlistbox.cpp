/*
 * Joins a field showing the chosen text, an arrow button child and a popup list that holds the
 * items even while it is closed. A click on the arrow arrives as a notification and opens the
 * popup; when the popup closes, the box reads the choice back from the items' selected flags. The
 * selected index and those flags describe the same choice, so code that changes one must keep the
 * other in step. The parent hears of choices made by key or popup, but not of those made through
 * select().
 */
#include "kztools/inc/kzlistbox.h"

#include "kztools/inc/kzarrowbutton.h"
#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kzpopuplist.h"

#include <algorithm>

KzListBox::KzListBox(const KzRect& rect) : KzControl(0, rect) {
    setTabStop(true);
    createParts();
}

KzListBox::KzListBox(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
    : KzControl(record, store, ownerWindow) {
    // The items live in the popup, so it must exist before the first addItem() below.
    createParts();
    int32_t count = 0;
    record.readInt32(count);
    // The count comes from data: stop at the list's limit or where the texts run out.
    count = std::clamp(count, 0, int32_t(KzList::kMaxCount));
    for (int32_t i = 0; i < count && !record.atEnd(); ++i) {
        KzString text;
        if (!record.readString(text))
            break;
        addItem(text.c_str());
    }
}

KzListBox::~KzListBox() {
    // An open list would stay in the dialog with the capture and the focus, and leak there.
    m_popup->forgetOwner();
    m_popup->closePopup();
    // This gives back the reference taken in createParts(). The popup is deleted here only if
    // nobody else still holds one.
    m_popup->release();
    if (m_popup->isUnreferenced())
        delete m_popup;
}

void KzListBox::createParts() {
    m_popup = new KzPopupList;
    m_popup->retain();
    const KzRect& r = rect();
    // The arrow is a square at the right end, one pixel inside the box. For a box at 0,0 of 100 by
    // 20 it starts at 81,1 and measures 18 by 18.
    auto* arrow =
        new KzArrowButton(KzRect(r.x + r.width - r.height + 1, r.y + 1, r.height - 2, r.height - 2), 1);
    addChild(arrow);
    // Keeping the id instead of the pointer lets arrowButton() look the child up anew and return
    // null once it is gone.
    m_arrowId = arrow->id();
}

void KzListBox::writeRecord(KzByteBuffer& buffer) const {
    KzControl::writeRecord(buffer);
    // The count goes before the texts, the order in which the record constructor reads them. Item
    // data and the selection are not written.
    buffer.writeInt32(itemCount());
    for (int32_t i = 0; i < itemCount(); ++i)
        buffer.writeString(itemText(i));
}

KzArrowButton* KzListBox::arrowButton() const {
    KzControl* control = findById(m_arrowId);
    if (!control || control->typeCode() != KzTypeArrowButton)
        return nullptr;
    return static_cast<KzArrowButton*>(control);
}

int32_t KzListBox::addItem(const char* text) {
    auto* item = new KzListItem(text);
    // A refused item still belongs to this method, so it is deleted here and the caller gets -1
    // instead of an index.
    if (!m_popup->items().add(item)) {
        delete item;
        return -1;
    }
    return itemCount() - 1;
}

int32_t KzListBox::itemCount() const {
    return m_popup->itemCount();
}

void KzListBox::clearItems() {
    m_popup->items().clear();
    m_selection = -1;
    invalidate(true);
}

// An index of -1 clears the selection. Other indexes outside the list, and the current one, change
// nothing. The parent is not told, so callers that act for the user notify it themselves.
void KzListBox::select(int32_t index) {
    if (index == m_selection || index < -1 || index >= itemCount())
        return;
    if (KzListItem* old = m_popup->item(m_selection))
        old->selected = 0;
    if (KzListItem* chosen = m_popup->item(index))
        chosen->selected = 1;
    m_selection = index;
    invalidate(true);
}

void KzListBox::selectByData(int32_t value) {
    for (int32_t i = 0; i < itemCount(); ++i) {
        // The first match wins when several items carry the same value; with no match the
        // selection stays as it was.
        if (m_popup->item(i)->data == value) {
            select(i);
            return;
        }
    }
}

const char* KzListBox::itemText(int32_t index) const {
    KzListItem* item = m_popup->item(index);
    return item ? item->text.c_str() : "";
}

int32_t KzListBox::itemData(int32_t index) const {
    KzListItem* item = m_popup->item(index);
    // A missing item gives 0, which a caller cannot tell from a stored 0.
    return item ? item->data : 0;
}

void KzListBox::setItemData(int32_t index, int32_t value) {
    if (KzListItem* item = m_popup->item(index))
        item->data = value;
}

bool KzListBox::onKeyDown(int32_t key, bool, bool, bool) {
    // Keys count only while the box itself has the focus, not one of its children.
    if (focusedControlIfActive() != this)
        return false;
    int32_t target;
    switch (key) {
    case KzKeyLeft:
    case KzKeyUp:
        target = m_selection - 1;
        break;
    case KzKeyRight:
    case KzKeyDown:
        target = m_selection + 1;
        break;
    default:
        return false;
    }
    // At either end the key is still taken, so it does not move the focus elsewhere.
    if (target >= 0 && target < itemCount()) {
        // The selection changes before the parent is told, so its handler already sees the new
        // index. With three items and index 2 selected, Down gives 3 and neither call is made.
        select(target);
        if (parent())
            parent()->onSelectionChanged(this);
    }
    return true;
}

bool KzListBox::onMouseDown(int32_t, int32_t, bool left, bool, bool, bool) {
    if (!left)
        return false;
    focusSelf();
    return true;
}

void KzListBox::openList() {
    const KzRect& r = rect();
    focusSelf();
    if (KzArrowButton* arrow = arrowButton()) {
        arrow->setChecked(true);
        arrow->setDirection(0);
    }
    // The popup hangs directly below the box, inset by two pixels on the left and right.
    m_popup->openPopup(getRoot(), this, KzRect(r.x + 2, r.y + r.height, r.width - 4, kPopupHeight));
}

void KzListBox::onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) {
    // Notifications from other senders keep the base class handling; those from the arrow stop
    // here, whatever their code.
    if (!sender || sender->id() != m_arrowId) {
        KzControl::onNotify(code, sender, a, b);
        return;
    }
    // Presses and releases of the arrow are the list box's own business.
    if (code == KzNotifyClicked)
        openList();
}

void KzListBox::onPopupClosed(KzControl*) {
    if (KzArrowButton* arrow = arrowButton()) {
        arrow->setChecked(false);
        arrow->setDirection(1);
    }
    // The popup leaves its result in the items' flags. If none is set, chosen stays -1 and the box
    // ends up with no selection.
    int32_t chosen = -1;
    for (int32_t i = 0; i < itemCount(); ++i) {
        if (m_popup->item(i)->selected) {
            chosen = i;
            break;
        }
    }
    // Closing without a new choice sends no notification.
    if (chosen == m_selection)
        return;
    m_selection = chosen;
    if (parent())
        parent()->onSelectionChanged(this);
    invalidate(false);
}

void KzListBox::paint(KzPainter& painter) {
    painter.setBackColour(0);
    painter.fillRectIndex(rect(), 0);
    if (focusedControlIfActive() == this)
        painter.focusRect(rect());
    KzRect r = rect();
    r.deflate(1);
    r.width -= r.height; // room for the arrow
    painter.frame(r, 2);
    r.deflate(1);
    // The same colour index fills the field and backs the text, so the two blend.
    int32_t field = isEffectivelyEnabled() ? 1 : 0;
    painter.fillRectIndex(r, field);
    painter.setBackColour(field);
    r.deflate(1);
    r.x += 1;
    r.width -= 2;
    painter.setTextColour(isEffectivelyEnabled() ? 3 : 4);
    painter.drawText(r, itemText(m_selection), 1, 0, false, true);
}
