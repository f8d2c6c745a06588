/*
 * Turns mouse and keyboard input into a press that ends in activate, and draws the face that shows
 * it. A press in progress is a shown look that differs from the settled state; mouse presses also
 * hold the capture, Space presses do not, and that is how the handlers tell them apart. Releasing
 * restores the look first and activates afterwards. The mark helpers at the end lay out a square
 * box with a caption beside it.
 */
#include "kztools/inc/kzbutton.h"

#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzpainter.h"

namespace {
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kBlank = ' ';
constexpr int32_t kBlankKey = 0x20; // VK_SPACE
} // namespace

KzButton::KzButton(int32_t textId, const KzRect& rect, bool isDefault, bool isCancel)
    : KzControl(textId, rect), m_default(isDefault), m_cancel(isCancel) {
    setTabStop(true);
}

KzButton::KzButton(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
    : KzControl(record, store, ownerWindow) {
    bool flag = false;
    if (record.readBool(flag))
        m_default = flag;
    flag = false;
    if (record.readBool(flag))
        m_cancel = flag;
    flag = false;
    if (record.readBool(flag))
        m_state = flag;
    // The look must start equal to the state just read, or a checked button would come up as if a
    // press were in progress.
    m_pressedLook = m_state;
}

void KzButton::writeRecord(KzByteBuffer& buffer) const {
    KzControl::writeRecord(buffer);
    buffer.writeBool(m_default);
    buffer.writeBool(m_cancel);
    buffer.writeBool(m_state);
}

bool KzButton::holdsCapture() {
    return getCapture() == this;
}

void KzButton::notifyParent(int32_t code) {
    if (parent())
        parent()->onNotify(code, this, 0, 0);
}

// The parent hears about each change of look, so dragging off a held button and back sends a
// release and another press without any click.
void KzButton::setLook(bool pressed) {
    m_pressedLook = pressed;
    notifyParent(pressed ? KzNotifyPressed : KzNotifyReleased);
    invalidate(false);
}

bool KzButton::onMouseDown(int32_t, int32_t, bool left, bool, bool, bool) {
    if (!left)
        return false; // only the left button presses
    // A button already held, for instance by Space, swallows the click without taking the capture.
    if (lookDiffers())
        return true;
    if (!setCapture(this))
        return false;
    // Arrow buttons never take the focus: an open list keeps it while its scroll bar is used.
    if (canFocus())
        focusSelf();
    invertLook();
    return true;
}

bool KzButton::onMouseMove(int32_t x, int32_t y, bool, bool, bool, bool) {
    if (!holdsCapture())
        return false;
    if (rect().contains(x, y)) {
        if (!lookDiffers())
            invertLook();
    } else if (lookDiffers()) {
        // Leaving the button lets it up but keeps the capture, so coming back presses it again.
        restoreLook();
    }
    return true;
}

bool KzButton::onMouseUp(int32_t x, int32_t y, bool left, bool, bool, bool) {
    bool captured = holdsCapture();
    // The left button still down: another button went up, and the press goes on.
    if (left)
        return captured;
    if (!lookDiffers() && !captured)
        return false;
    // The capture goes before activate runs, since activate may end the dialog.
    if (captured)
        releaseCapture(this);
    // The pointer was dragged off before the release: the event is used up, but nothing is
    // activated.
    if (!lookDiffers())
        return true;
    restoreLook();
    if (rect().contains(x, y))
        activate();
    return true;
}

bool KzButton::onChar(int32_t character, bool, bool, bool) {
    if (!isEffectivelyVisible() || !isEffectivelyEnabled())
        return false;
    // Any other key while Space holds the button down only lets it go.
    if (lookDiffers() && character != kBlank) {
        restoreLook();
        return true;
    }
    switch (character) {
    case kEnter:
        if (!isDefault())
            return false;
        activate();
        return true;
    case kEscape:
        if (!isCancel())
            return false;
        activate();
        return true;
    case kBlank:
        // Repeated Space characters from a held key find the look already changed and must not
        // flip it back. A mouse press dragged outside still holds the capture and blocks Space
        // too.
        if (!lookDiffers() && !holdsCapture())
            invertLook();
        return true;
    default:
        return false;
    }
}

bool KzButton::onKeyUp(int32_t virtualKey, bool, bool, bool) {
    // While the mouse holds the capture, key releases must not end its press.
    if (!lookDiffers() || holdsCapture())
        return false;
    restoreLook();
    // The release of any key lets the button up, but only Space activates it.
    if ((virtualKey & 0xFF) == kBlankKey)
        activate();
    return true;
}

void KzButton::onCancelMode() {
    if (lookDiffers())
        restoreLook();
}

// A default or cancel button ends the dialog with its own id as the result and sends no click
// notice; without a root dialog it does nothing. Other buttons leave the reaction to their parent.
void KzButton::activate() {
    if (isDefault() || isCancel()) {
        if (KzModalDialog* dialog = rootDialog())
            dialog->endModal(id());
        return;
    }
    notifyParent(KzNotifyClicked);
}

bool KzButton::isChecked() const {
    return m_state != 0;
}

void KzButton::setChecked(bool checked) {
    if (checked == isChecked())
        return;
    // Setting the state ends a mouse press in progress. With the capture gone and look and state
    // equal, the later button release finds nothing to finish.
    if (lookDiffers() && holdsCapture())
        releaseCapture(this);
    m_state = checked;
    m_pressedLook = checked;
    invalidate(false);
}

KzRect KzButton::paintFace(KzPainter& painter) {
    KzRect r = rect();
    painter.setBackColour(0);
    painter.fillRectIndex(r, 0);
    // Equal look and state: raised unless checked; otherwise raised unless pressed. Both come
    // down to the look.
    painter.bevel(r, !looksPressed());
    r.deflate(2);
    if (focusedControlIfActive() == this)
        painter.focusRect(r);
    return r;
}

void KzButton::paint(KzPainter& painter) {
    KzRect r = paintFace(painter);
    painter.setTextColour(isEffectivelyEnabled() ? 3 : 4);
    if (looksPressed())
        r.offset(1, 1);
    painter.drawText(r, text().c_str(), 1, 1, false, true);
}

KzRect KzButton::markBox() const {
    KzRect box = rect();
    box.deflate(4);
    // The mark is square: its side is the height left after deflating, whatever the button's
    // width.
    box.width = box.height;
    return box;
}

KzRect KzButton::paintMarkBackground(KzPainter& painter) {
    painter.setBackColour(0);
    painter.fillRectIndex(rect(), 0);
    if (focusedControlIfActive() == this) {
        KzRect focus = rect();
        focus.deflate(1);
        painter.focusRect(focus);
    }
    return markBox();
}

void KzButton::paintMarkText(KzPainter& painter, const KzRect& box) {
    KzRect r = rect();
    r.deflate(1);
    // Start and width change by the same amount, which keeps the right edge in place: a box 12
    // wide moves the text 18 to the right and makes its area 18 narrower.
    r.x += box.width + 6;
    r.width -= box.width + 6;
    if (looksPressed())
        r.offset(1, 1);
    painter.setTextColour(isEffectivelyEnabled() ? 3 : 4);
    painter.drawText(r, text().c_str(), 1, 1, false, true);
}
