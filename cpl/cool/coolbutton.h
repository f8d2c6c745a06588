#pragma once

// The skinnable button: push buttons, check boxes, radio buttons and group boxes, as the button
// style names them, subclassing the system's button, which keeps pressing, checking, focus and
// keys. This class paints: push faces from colour 2 to colour 0 with raised or sunken frames,
// push-like check boxes and radio buttons with a down face glowing in colour 11 when set, small
// boxes for the others, etched group boxes, flat buttons with their text underlined while hot or
// focused, and bitmap buttons. With the notify style a left press and release are also reported
// to the parent as commands 0x201 and 0x202.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

#include <array>

namespace cool {

class CCoolButton : public fw::CButton, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolButton"; }
    enum Image { kNormal, kPressed, kFocused, kDisabled, kHot, kImageCount };
    static constexpr std::uintptr_t kHoverTimerId = 676;
    static constexpr std::uint32_t kPressCode = 0x201;
    static constexpr std::uint32_t kReleaseCode = 0x202;

    CCoolButton();

    std::uint32_t buttonType() const { return GetStyle() & platform::BS_TYPEMASK; }
    bool isCheckKind() const;
    bool isGroupBox() const { return buttonType() == platform::BS_GROUPBOX; }
    bool isDown() const { return GetState() & platform::BST_PUSHED; }

    // The images the program may assign per state (bitmap style); not owned.
    void SetBitmap(Image which, platform::GdiHandle image);

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    // Draws the face of the button kind onto `dc` (already holding what lies beneath).
    virtual void paintFace(const CCoolDC& dc, const Rect& rect);
    // The up or down face of push-style buttons, cached.
    void paintPushFace(const CCoolDC& dc, const Rect& rect, bool down);
    ColorRef textColor() const;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
    void paintCheckBox(const CCoolDC& dc, const Rect& rect);
    void paintGroupBox(const CCoolDC& dc, const Rect& rect);
    void paintBitmap(const CCoolDC& dc, const Rect& rect);
    void paintText(const CCoolDC& dc, const Rect& rect, bool down);
    bool isDownFace() const;
    void notifyMouse(std::uint32_t code);

    std::array<platform::GdiHandle, kImageCount> m_images{};
};

} // namespace cool
