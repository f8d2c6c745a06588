#pragma once

// KzButton: the push button, and the base of check boxes, radio buttons and arrow buttons. The
// state is the checked state (always false for push buttons); the pressed look is drawn pressed
// while it differs from the state. Mouse and Space press the look; releasing inside activates.
//
// Threading: the dialog's thread only. The parent notified (onNotify codes 1 pressed, 2 released,
// 3 clicked) is not owned.

#include "kztools/inc/kzcontrol.h"

#include <cstdint>

class KzButton : public KzControl {
public:
    KzButton(int32_t textId, const KzRect& rect, bool isDefault, bool isCancel);
    // Reads the stream record; children are built with the store's control factory.
    KzButton(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    int32_t typeCode() const override { return KzTypeButton; }
    bool canFocus() const override { return true; }
    void writeRecord(KzByteBuffer& buffer) const override;
    void paint(KzPainter& painter) override;

    bool onChar(int32_t character, bool shift, bool ctrl, bool alt) override;
    bool onKeyUp(int32_t virtualKey, bool shift, bool ctrl, bool alt) override;
    bool onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    void onCancelMode() override;

    virtual void activate();               // slot 41
    virtual bool isChecked() const;        // slot 42
    virtual void setChecked(bool checked); // slot 43

    bool isDefault() const { return m_default != 0; }
    bool isCancel() const { return m_cancel != 0; }
    bool looksPressed() const { return m_pressedLook != 0; }

protected:
    bool lookDiffers() const { return m_pressedLook != m_state; }
    bool checkedAndPressed() const { return m_state != 0 && m_pressedLook != 0; }
    bool holdsCapture();
    // Sets the look, tells the parent (1 pressed, 2 released) and repaints.
    void setLook(bool pressed);
    void restoreLook() { setLook(m_state != 0); }
    void invertLook() { setLook(m_pressedLook == 0); }
    void notifyParent(int32_t code);
    // Background, bevel by look and focus rectangle; returns the rect inside the bevel.
    KzRect paintFace(KzPainter& painter);
    // The box of check boxes and radio buttons: the rect deflated by 4, square.
    KzRect markBox() const;
    // Background and focus rectangle of check boxes and radio buttons; returns the box.
    KzRect paintMarkBackground(KzPainter& painter);
    // Text of check boxes and radio buttons, right of the box.
    void paintMarkText(KzPainter& painter, const KzRect& box);

private:
    uint8_t m_default = 0;
    uint8_t m_cancel = 0;
    uint8_t m_state = 0;
    uint8_t m_pressedLook = 0;
};
