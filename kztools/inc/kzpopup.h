#pragma once

// KzPopup: a floating panel shown inside a dialog. While open it is a child of the root, holds the
// root's focus and its mouse capture, so every mouse event lands in its subtree; a press outside,
// Esc, or losing the capture closes it and tells its owner (onPopupClosed).
//
// Inside the popup, children capture the mouse from the popup itself (the inner capture) rather
// than from the root, which keeps the root's capture on the popup.
//
// Ownership: the root, owner, previously focused control and inner capture are plain pointers,
// valid while open: the dialog tells an open popup (forgetControl) when any of them goes. The
// root's child list holds a reference on the popup while it is open. Whoever made the popup owns
// it and closes it before it goes. Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzPopup : public KzControl {
public:
    KzPopup() : KzControl(0, KzRect()) {}

    int32_t typeCode() const override { return KzTypePopup; }
    // A popup is never part of a stored dialog.
    bool storesChildren() const override { return false; }
    bool setCapture(KzControl* control) override;
    void releaseCapture(KzControl* control) override;
    KzControl* getCapture() const override { return m_innerCapture; }
    bool onChar(int32_t character, bool shift, bool ctrl, bool alt) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    void onCancelMode() override;
    void paint(KzPainter& painter) override;

    // Ignored when already open or without root.
    void openPopup(KzControl* root, KzControl* owner, const KzRect& rect);
    void closePopup();
    bool isOpen() const { return m_root != nullptr; }
    // The owner is going away: it must not be told about the close.
    void forgetOwner() { m_owner = nullptr; }
    // The control and everything below it are going away: nothing here may point at them.
    void forgetControl(KzControl* control);

    virtual void onClosed() {} // slot 41
    virtual void onOpened() {} // slot 42

protected:
    // Mouse events the popup's own handlers get while a child holds the inner capture belong to
    // that child, wherever the pointer is. Returns true when one was passed on.
    bool passToInnerCapture(KzMouseEvent event, int32_t x, int32_t y, bool left, bool right, bool shift,
                            bool ctrl);

private:
    KzControl* m_root = nullptr;
    KzControl* m_owner = nullptr;
    KzControl* m_previousFocus = nullptr;
    KzControl* m_innerCapture = nullptr;
};
