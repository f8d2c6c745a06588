#pragma once

// The dialog the colour dialogs are built from: a skinnable modal dialog from a template in
// memory, with caption and system menu, holding OK (id 1) and Cancel (id 2) as skinnable buttons
// at fixed pixel places, which each dialog then moves and adds its controls around, in pixels, at
// its initialisation. OK is the default button; Cancel, Escape and the close box end it as
// cancelled.
//
// Threads: the GUI thread.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/cooldialog.h"

#include <memory>
#include <vector>

namespace cool {

class CCoolTemplateDialog : public CCoolDialog {
public:
    static constexpr Rect kOkRect{8, 8, 88, 28};
    static constexpr Rect kCancelRect{96, 8, 176, 28};

    explicit CCoolTemplateDialog(fw::CWindow* owner);

    CCoolButton& okButton() { return m_ok; }
    CCoolButton& cancelButton() { return m_cancel; }
    // Sizes the dialog's client area to enclose every visible control plus `margin` pixels.
    void fitToControls(int margin);

protected:
    // Ties OK and Cancel to their skinnable objects and places them.
    bool OnInitDialog() override;
    // A control made at initialisation, in the dialog's font, tied to `control` (kept by the dialog).
    template <typename T>
    T& add(std::unique_ptr<T> control, const char* className, const std::string& text, std::uint32_t style,
           const Rect& rect, int id) {
        control->Create(0, className, text, style | platform::WS_CHILD | platform::WS_VISIBLE, rect, m_hWnd,
                        id);
        control->SetFont(GetFont(), false);
        T& made = *control;
        m_controls.push_back(std::move(control));
        return made;
    }

private:
    CCoolButton m_ok;
    CCoolButton m_cancel;
    std::vector<std::unique_ptr<fw::CWindow>> m_controls;
};

} // namespace cool
