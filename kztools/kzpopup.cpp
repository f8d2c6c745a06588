/*
 * Shows a control as a child of a root control, holds the mouse capture while it is open, and
 * undoes this on closing. openPopup stores the root, the owner and the earlier focus; closePopup
 * uses them to leave the tree, give a dialog its focus back and tell the owner. Capture requests
 * from other controls end up in m_innerCapture, and passToInnerCapture forwards mouse events to
 * the control held there.
 */
#include "kztools/inc/kzpopup.h"

#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzpainter.h"

namespace {
constexpr int32_t kEscape = 27;

KzModalDialog* asDialog(KzControl* root) {
    return root && root->typeCode() == KzTypeModalDialog ? static_cast<KzModalDialog*>(root) : nullptr;
}
} // namespace

void KzPopup::openPopup(KzControl* root, KzControl* owner, const KzRect& rect) {
    if (isOpen() || !root)
        return;
    m_root = root;
    m_owner = owner;
    // Read before setFocus below moves the focus to the popup.
    m_previousFocus = root->focusedControlIfActive();
    setRect(rect);
    root->addChild(this);
    if (KzModalDialog* dialog = asDialog(root))
        dialog->setFocus(this);
    setCapture(this);
    setVisible(true);
    setEnabled(true);
    onOpened();
}

void KzPopup::closePopup() {
    if (!isOpen())
        return;
    // A child still holding the mouse (an arrow held down) lets go, so its timers stop.
    if (KzControl* inner = m_innerCapture) {
        // Cleared first, so a releaseCapture made from within onCancelMode finds no match here.
        m_innerCapture = nullptr;
        inner->onCancelMode();
    }
    setEnabled(false);
    setVisible(false);
    releaseCapture(this);
    invalidate(true);
    KzControl* root = m_root;
    if (KzModalDialog* dialog = asDialog(root)) {
        dialog->setFocus(m_previousFocus);
        dialog->removeControl(this);
    } else {
        root->removeFromTree(this);
    }
    m_root = nullptr;
    m_previousFocus = nullptr;
    onClosed();
    KzControl* owner = m_owner;
    // Cleared before the callback, so an owner that reopens the popup from onPopupClosed does not
    // lose the newly stored m_owner.
    m_owner = nullptr;
    if (owner)
        owner->onPopupClosed(this);
}

// Drops remembered pointers that lie within the given control, so closePopup no longer focuses,
// cancels or notifies them.
void KzPopup::forgetControl(KzControl* control) {
    auto within = [control](const KzControl* remembered) {
        return remembered && remembered->isWithin(control);
    };
    if (within(m_previousFocus))
        m_previousFocus = nullptr; // closing then moves the focus to the first control that takes it
    if (within(m_owner))
        m_owner = nullptr;
    if (within(m_innerCapture))
        m_innerCapture = nullptr;
}

// Only the popup's own request reaches the base class. Another control gets the inner slot and is
// refused while that is taken, even when it holds the slot itself.
bool KzPopup::setCapture(KzControl* control) {
    if (control == this)
        return KzControl::setCapture(control);
    if (m_innerCapture)
        return false;
    m_innerCapture = control;
    return true;
}

void KzPopup::releaseCapture(KzControl* control) {
    if (control == this) {
        KzControl::releaseCapture(control);
        return;
    }
    if (control == m_innerCapture)
        m_innerCapture = nullptr;
}

// False means the event was not forwarded and the caller has to handle it.
bool KzPopup::passToInnerCapture(KzMouseEvent event, int32_t x, int32_t y, bool left, bool right, bool shift,
                                 bool ctrl) {
    KzControl* inner = m_innerCapture;
    if (!inner || inner == this)
        return false;
    switch (event) {
    case KzMouseEvent::Move:
        inner->onMouseMove(x, y, left, right, shift, ctrl);
        break;
    case KzMouseEvent::Up:
        inner->onMouseUp(x, y, left, right, shift, ctrl);
        break;
    default:
        return false;
    }
    return true;
}

bool KzPopup::onChar(int32_t character, bool, bool, bool) {
    if (character == kEscape)
        closePopup();
    return true;
}

// A press is consumed wherever it lands, also when it closes the popup.
bool KzPopup::onMouseDown(int32_t x, int32_t y, bool, bool, bool, bool) {
    if (!rect().contains(x, y))
        closePopup();
    return true;
}

void KzPopup::onCancelMode() {
    closePopup();
}

void KzPopup::paint(KzPainter& painter) {
    painter.fillRectIndex(rect(), 0);
    painter.bevel(rect(), true);
}
