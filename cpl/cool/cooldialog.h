#pragma once

// A skinnable dialog: the container background, its children kept in place by their layout
// records when it is resized (ArrangeChildren), and, at its initialisation, the colours of a
// skinnable parent (keeping its own light point) passed on to its controls. The window icon is the
// one it holds.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontainer.h"

#include "framework/dialog.h"

namespace cool {

// Takes colours 0, 8, 4, 10 and 11 and the render mode from `parent`, each only when it answers.
void TakeParentColors(CCoolColorScheme& scheme, platform::Hwnd parent);

class CCoolDialog : public fw::CDialog, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolDialog"; }
    explicit CCoolDialog(std::vector<std::uint8_t> dialogTemplate = {}, fw::CWindow* parent = nullptr);

    // An icon of the program's (platform::loadIcon), set as the window's big and small icon.
    void SetIcon(std::uintptr_t icon);
    // Moves each child that has a recorded layout for the dialog's present size.
    void ArrangeChildren();

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    // The colours of a skinnable parent, then passed on to the controls; the icon.
    bool OnInitDialog() override;

private:
    std::uintptr_t m_icon = 0;
};

} // namespace cool
