// KzControl: identity, the tree, state changes and their invalidation.

#include "kztools/inc/kzcontrol.h"

#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Ids of controls built in code; never reset, so ids stay unique for the life of the process.
std::atomic<int32_t> g_nextId{1};

} // namespace

// Takes the next id and builds the first name from it, so id 7 gives "Control7". A nonzero text id
// is only marked pending here; the string is fetched on first use.
KzControl::KzControl(int32_t textId, const KzRect& rect)
    : m_id(g_nextId.fetch_add(1, std::memory_order_relaxed)), m_textPending(textId != 0), m_textId(textId),
      m_rect(rect) {
    m_nameRecord.names[0].format("Control%d", m_id);
}

// Virtual calls made here resolve to KzControl's own versions, so the root is looked up through
// m_parent. A control already detached therefore finds no dialog to notify.
KzControl::~KzControl() {
    if (KzModalDialog* dialog = rootDialog())
        dialog->forgetControl(this);
    // Children someone else still holds outlive us; they must not point back here.
    for (int32_t i = 0; i < m_children.count(); ++i) {
        KzControl* child = this->child(i);
        // The child list accounts for one reference; a higher count means another holder. Children
        // without one are deleted by the clear() below.
        if (child->referenceCount() > 1)
            child->m_parent = nullptr;
    }
    m_children.clear();
}

// --- Default virtual behaviour: notifications travel up to whoever handles them. ---

bool KzControl::setCapture(KzControl* control) {
    // False means that no ancestor took the capture.
    return m_parent ? m_parent->setCapture(control) : false;
}

void KzControl::releaseCapture(KzControl* control) {
    if (m_parent)
        m_parent->releaseCapture(control);
}

void KzControl::onValueChanged(KzControl* sender) {
    if (m_parent)
        m_parent->onValueChanged(sender);
}

void KzControl::onSelectionChanged(KzControl* sender) {
    if (m_parent)
        m_parent->onSelectionChanged(sender);
}

void KzControl::onCheckBoxClicked(KzControl* sender) {
    if (m_parent)
        m_parent->onCheckBoxClicked(sender);
}

void KzControl::onRadioClicked(KzControl* sender) {
    if (m_parent)
        m_parent->onRadioClicked(sender);
}

void KzControl::onPaneSelected(KzControl* pane) {
    if (m_parent)
        m_parent->onPaneSelected(pane);
}

void KzControl::onPaneDeselected(KzControl* pane) {
    if (m_parent)
        m_parent->onPaneDeselected(pane);
}

void KzControl::onSpareNotification(KzControl* sender) {
    if (m_parent)
        m_parent->onSpareNotification(sender);
}

void KzControl::onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) {
    if (m_parent)
        m_parent->onNotify(code, sender, a, b);
}

void KzControl::onPosted(intptr_t value) {
    if (m_parent)
        m_parent->onPosted(value);
}

void KzControl::onSetFocus() {}
void KzControl::onKillFocus() {}
void KzControl::onShow(bool) {}
void KzControl::onPopupClosed(KzControl*) {}
void KzControl::onRectChanged() {}
void KzControl::paint(KzPainter&) {}
void KzControl::onCancelMode() {}

bool KzControl::storesChildren() const {
    return true;
}

bool KzControl::canFocus() const {
    return false;
}

KzControl* KzControl::getCapture() const {
    return m_parent ? m_parent->getCapture() : nullptr;
}

// The base version only climbs, so a tree whose top does not override this has no root. The
// dialog-dependent helpers below then do nothing or return null.
KzControl* KzControl::getRoot() const {
    return m_parent ? m_parent->getRoot() : nullptr;
}

// In this and the following input handlers, false means "not handled" and lets dispatchInto offer
// the event to the parent.
bool KzControl::onChar(int32_t, bool, bool, bool) {
    return false;
}
bool KzControl::onKeyUp(int32_t, bool, bool, bool) {
    return false;
}
bool KzControl::onKeyDown(int32_t, bool, bool, bool) {
    return false;
}
bool KzControl::onMouseMove(int32_t, int32_t, bool, bool, bool, bool) {
    return false;
}
bool KzControl::onMouseDown(int32_t, int32_t, bool, bool, bool, bool) {
    return false;
}
bool KzControl::onMouseUp(int32_t, int32_t, bool, bool, bool, bool) {
    return false;
}
bool KzControl::onDoubleClick(int32_t, int32_t, bool, bool, bool, bool) {
    return false;
}

// --- Text and state ---

void KzControl::setText(const char* text) {
    m_text = text;
    // Dropping the id and the pending mark keeps resolveText from overwriting the literal text
    // with a resource string.
    m_textId = 0;
    m_textPending = 0;
    invalidate(true);
}

void KzControl::setTextId(int32_t textId) {
    if (textId == m_textId)
        return;
    m_textId = textId;
    m_textPending = 1;
    invalidate(true);
}

const KzString& KzControl::text() {
    resolveText();
    return m_text;
}

// Loads the string for a pending id at most once. It runs before painting and on each text() call,
// so setting an id works before the control belongs to a dialog.
void KzControl::resolveText() {
    if (!m_textPending)
        return;
    if (m_textId != 0) {
        KzResourceStore* resources = store();
        // Outside a dialog there is no string table yet; keep the id until there is one.
        if (!resources)
            return;
        // A failed lookup drops the id and, with the pending mark cleared below, is not repeated;
        // the previous text stays unless the store changed it.
        if (!resources->stringById(uint32_t(m_textId), m_text))
            m_textId = 0;
    }
    m_textPending = 0;
}

void KzControl::setEnabled(bool enabled) {
    // Compares the control's own flag only; a disabled ancestor does not count here, but does in
    // isEffectivelyEnabled.
    if (enabled == isEnabled())
        return;
    m_enabled = enabled;
    invalidate(false);
}

void KzControl::setVisible(bool visible) {
    if (visible == isVisible())
        return;
    m_visible = visible;
    onShow(visible);
    // invalidate() does not look at visibility, so the area is also repainted when the control has
    // just been hidden.
    invalidate(true);
}

// One disabled ancestor disables the whole subtree while the descendants keep their own flags,
// which count again once the ancestor is enabled.
bool KzControl::isEffectivelyEnabled() const {
    for (const KzControl* node = this; node; node = node->m_parent) {
        if (!node->m_enabled)
            return false;
    }
    return true;
}

bool KzControl::isEffectivelyVisible() const {
    for (const KzControl* node = this; node; node = node->m_parent) {
        if (!node->m_visible)
            return false;
    }
    return true;
}

void KzControl::setTabStop(bool tabStop) {
    if (tabStop == this->tabStop())
        return;
    m_tabStop = tabStop;
    // Gaining or losing one stop shifts the numbers of those after it, so the whole tree is
    // numbered again.
    renumberRootTabOrder();
}

// --- Geometry ---

void KzControl::setRect(const KzRect& rect) {
    // The old area must be invalidated before m_rect changes, and the new one after; otherwise the
    // control's former place would not be redrawn. Children keep their rectangles here, unlike in
    // moveBy.
    invalidate(false);
    m_rect = rect;
    onRectChanged();
    invalidate(false);
}

void KzControl::moveBy(int32_t dx, int32_t dy) {
    invalidate(true);
    // Descendants move too because their rectangles are not relative to the parent: invalidate()
    // hands m_rect to the window unconverted. onRectChanged is not called on this path.
    shiftTree(dx, dy);
    invalidate(false);
}

void KzControl::moveTo(const KzPoint& point) {
    // Turns the target into an offset: from (10, 20) to (15, 18) the tree shifts by (5, -2).
    moveBy(point.x - m_rect.x, point.y - m_rect.y);
}

void KzControl::shiftTree(int32_t dx, int32_t dy) {
    m_rect.offset(dx, dy);
    for (int32_t i = 0; i < m_children.count(); ++i)
        child(i)->shiftTree(dx, dy);
}

// --- The tree ---

KzControl* KzControl::child(int32_t index) const {
    return static_cast<KzControl*>(m_children.at(index));
}

// Returns the child's id, or 0 when it is refused. The list takes a reference on the child, and
// m_parent is set only after the list has accepted it.
int32_t KzControl::addChild(KzControl* child) {
    // A control has one place in one tree; a second parent would leave a stale entry behind.
    if (!child || child == this || child->m_parent || m_children.contains(child))
        return 0;
    if (!m_children.add(child))
        return 0;
    child->m_parent = this;
    // Tab stops below the new child need numbers as much as the child's own.
    if (child->highestTabIndex() >= 0)
        renumberRootTabOrder();
    return child->id();
}

// Searches the whole subtree and detaches the control where it is found. The list's reference is
// released but nothing is deleted, so an otherwise unheld control is left to the caller.
void KzControl::removeFromTree(KzControl* control) {
    if (!control)
        return;
    if (m_children.remove(control))
        control->m_parent = nullptr;
    for (int32_t i = 0; i < m_children.count(); ++i)
        child(i)->removeFromTree(control);
}

// Detaches the control and deletes it if nobody else holds it. Held only by its parent, the count
// goes from 1 to 2 with retain(), to 1 on removal and to 0 with release(), and the control is
// deleted. Callers must not touch it afterwards unless they hold a reference.
void KzControl::destroy() {
    // Releasing the capture may drop the last reference; stay alive until the end.
    retain();
    // Both this and invalidate() find the dialog through the parent chain, so they must run before
    // m_parent is cleared.
    if (KzModalDialog* dialog = rootDialog())
        dialog->forgetControl(this);
    invalidate(true);
    if (m_parent) {
        m_parent->m_children.remove(this);
        m_parent = nullptr;
    }
    // Whoever still holds a reference keeps the control alive; it must not be left dangling.
    release();
    if (isUnreferenced())
        delete this;
}

// A control counts as within itself; a null ancestor gives false.
bool KzControl::isWithin(const KzControl* ancestor) const {
    for (const KzControl* node = this; node; node = node->m_parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Searches depth first below this control, which is not tested itself. Ids read from records can
// repeat; the first match wins.
KzControl* KzControl::findById(int32_t id) const {
    for (int32_t i = 0; i < m_children.count(); ++i) {
        KzControl* node = child(i);
        if (node->m_id == id)
            return node;
        if (KzControl* found = node->findById(id))
            return found;
    }
    return nullptr;
}

KzControl* KzControl::findByTabIndex(int32_t index) const {
    // The m_tabStop test is needed because controls that are no tab stops carry index 0, the same
    // as the first real stop.
    if (m_tabStop && m_tabIndex == index)
        return const_cast<KzControl*>(this);
    for (int32_t i = 0; i < m_children.count(); ++i) {
        if (KzControl* found = child(i)->findByTabIndex(index))
            return found;
    }
    return nullptr;
}

void KzControl::renumberTabOrder() {
    numberTabStops(0);
}

// Numbers parents before their children and returns the next free index. If a plain root holds
// stop A with a stop B inside, followed by stop C, they get 0, 1 and 2, and 3 is returned.
int32_t KzControl::numberTabStops(int32_t next) {
    m_tabIndex = m_tabStop ? next++ : 0;
    for (int32_t i = 0; i < m_children.count(); ++i)
        next = child(i)->numberTabStops(next);
    return next;
}

int32_t KzControl::highestTabIndex() const {
    // -1 stands for a subtree without tab stops, since 0 is a valid index. It makes addChild skip
    // renumbering and the loop in firstFocusable run zero times.
    int32_t highest = m_tabStop ? m_tabIndex : -1;
    for (int32_t i = 0; i < m_children.count(); ++i)
        highest = std::max(highest, child(i)->highestTabIndex());
    return highest;
}

KzControl* KzControl::firstFocusable() const {
    int32_t highest = highestTabIndex();
    for (int32_t index = 0; index <= highest; ++index) {
        KzControl* control = findByTabIndex(index);
        // The index may have no control, as indexes read from a record can have gaps, so null is
        // skipped like a hidden or disabled stop.
        if (control && control->isEffectivelyVisible() && control->isEffectivelyEnabled() &&
            control->canFocus())
            return control;
    }
    return nullptr;
}

// Follows parent pointers instead of getRoot(), so tab stops are also numbered in a tree that is
// not yet in a dialog.
KzControl* KzControl::topmost() {
    KzControl* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

void KzControl::renumberRootTabOrder() {
    topmost()->renumberTabOrder();
}

// --- The root dialog ---

KzModalDialog* KzControl::rootDialog() const {
    // The cast yields null both for a missing root and for a root that is not a modal dialog;
    // callers have to check.
    return dynamic_cast<KzModalDialog*>(getRoot());
}

KzResourceStore* KzControl::store() const {
    KzModalDialog* dialog = rootDialog();
    return dialog ? dialog->resourceStore() : nullptr;
}

void KzControl::invalidate(bool erase) {
    KzModalDialog* dialog = rootDialog();
    // Without a window there is nothing to repaint, so setters may be used before the dialog has
    // one.
    if (!dialog || !dialog->window())
        return;
    platform::Rect area{m_rect.x, m_rect.y, m_rect.right(), m_rect.bottom()};
    platform::invalidateRect(dialog->window(), &area, erase);
}

KzControl* KzControl::focusedControlIfActive() const {
    KzModalDialog* dialog = rootDialog();
    // The dialog's own active state and the platform's active window must both agree before a
    // focused control is reported.
    if (!dialog || !dialog->isActive() || !dialog->window())
        return nullptr;
    if (platform::getActiveWindow() != dialog->window())
        return nullptr;
    return dialog->focusedControl();
}

void KzControl::focusSelf() {
    if (KzModalDialog* dialog = rootDialog())
        dialog->setFocus(this);
}

void KzControl::postToRoot(intptr_t value) {
    KzModalDialog* dialog = rootDialog();
    // Without a dialog window the value is dropped, and the caller is not told.
    if (!dialog || !dialog->window())
        return;
    platform::postMessage(dialog->window(), KzModalDialog::kPostedMessage, 0, value);
}

const char* KzControl::typeName() const {
    return typeName(typeCode());
}

// The names are string literals, so callers may keep the pointer and must not free it.
const char* KzControl::typeName(int32_t typeCode) {
    switch (typeCode) {
    case KzTypeButton:
        return "KzButton";
    case KzTypeCheckBox:
        return "KzCheckBox";
    case KzTypeRadioButton:
        return "KzRadioButton";
    case KzTypeTabCtrl:
        return "KzTabCtrl";
    case KzTypeTabPane:
        return "KzTabPane";
    case KzTypeGroupBox:
        return "KzGroupBox";
    case KzTypeListBox:
        return "KzListBox";
    case KzTypeStaticText:
        return "KzStaticText";
    case KzTypeModalDialog:
        return "KzModalDialog";
    case KzTypeSlider:
        return "KzSlider";
    case KzTypePicture:
        return "KzPicture";
    default:
        return "Unknown"; // the drop-down list's helpers have no names of their own
    }
}
