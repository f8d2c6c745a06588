#pragma once

// The gallery sheet: one skinnable property sheet holding every skinned control, on three pages.
// Each thing the user does reaches the sheet and is printed as one line on standard output:
// clicks and commands of buttons, scrolls of sliders, tab changes, the message strings of hot
// controls, and the colour set the colour settings dialog returned.
//
// Threads: the Qt GUI thread. Pages and controls are owned by the sheet (Qt parents).

#include "cpl/cool/coolpropertysheet.h"

#include <cstdio>

class GallerySheet : public cool::CCoolPropertySheet {
public:
    static constexpr int kColorSettingsId = 1048;

    explicit GallerySheet(std::FILE* out);

    // Gives the sheet the set and passes it on to every page and control.
    void applyColorSet(const cool::ColorSet& set);
    // Opens the colour settings dialog and applies what it returns with OK.
    void openColorSettings();
    // One line per control, depth first: id, class, rect in the sheet's client coordinates; a tab
    // control's tabs follow it as "tab INDEX \"TEXT\" rect".
    void listControls(std::FILE* out);

protected:
    bool event(QEvent* event) override;
    void OnInitDialog() override;

private:
    void addButtonsPage();
    void addLevelsPage();
    void addTextsPage();
    void report(QWidget* control);
    void listTree(std::FILE* out, QWidget* widget, int depth);

    std::FILE* m_out;
};
