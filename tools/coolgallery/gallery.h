#pragma once

// The gallery sheet: one skinnable property sheet holding every skinned control, on three pages.
// Each thing the user does reaches the sheet or its page and is printed as one line on standard
// output: clicks and commands of buttons, scrolls of sliders, tab changes, list, edit and combo box
// changes, the message strings of hot controls (the sheet is the application's main window), and
// the colour set the colour settings dialog returned.
//
// Threads: the GUI thread. The pages are the sheet's; each page owns the objects of its controls,
// made when the page's window is.

#include "cpl/cool/coolpropertysheet.h"

#include <cstdio>
#include <memory>
#include <vector>

class GalleryPage : public cool::CCoolPropertyPage {
public:
    GalleryPage(const char* caption, std::FILE* out);

protected:
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    bool OnNotify(platform::WParam wParam, platform::LParam lParam, platform::LResult* result) override;
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

    // A control made at initialisation, `rect` in the page's client pixels, in the page's font.
    template <typename T>
    T& add(const char* className, const std::string& text, std::uint32_t style, const platform::Rect& rect,
           int id, platform::Hwnd parent = 0) {
        auto control = std::make_unique<T>();
        control->Create(0, className, text, style | platform::WS_CHILD | platform::WS_VISIBLE, rect,
                        parent ? parent : m_hWnd, id);
        control->SetFont(GetFont(), false);
        T& made = *control;
        m_controls.push_back(std::move(control));
        return made;
    }

    std::FILE* m_out;

private:
    std::vector<std::unique_ptr<fw::CWindow>> m_controls;
};

class GallerySheet : public cool::CCoolPropertySheet {
public:
    static constexpr int kColorSettingsId = 1048;

    explicit GallerySheet(std::FILE* out);
    ~GallerySheet() override;

    // Gives the sheet the set and passes it on to every page and control.
    void applyColorSet(const cool::ColorSet& set);
    // Opens the colour settings dialog and applies what it returns with OK.
    void openColorSettings();
    // One line per control, depth first: id, class, rect in the sheet's client coordinates; a tab
    // control's tabs follow it as "tab INDEX \"TEXT\" rect". Every page is made first.
    void listControls(std::FILE* out);

protected:
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    bool OnNotify(platform::WParam wParam, platform::LParam lParam, platform::LResult* result) override;
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

private:
    void listTree(std::FILE* out, platform::Hwnd window, int depth);

    std::FILE* m_out;
    std::vector<std::unique_ptr<GalleryPage>> m_pages;
    // The window was asked to close: the Cancel command that follows is no click.
    bool m_closing = false;
};
