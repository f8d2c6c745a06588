#pragma once

// The skinnable property sheet and its pages. The sheet paints the container background and, once
// the system has built the sheet, takes over its controls: its tab control becomes a CCoolTabCtrl
// (not for wizards) and each standard button a CCoolButton with the same text, place, type,
// enabled state, font and id (a missing one is skipped); then it passes its colour set on. A page
// in a skinnable sheet paints the part of the sheet's background that lies under it, so sheet and
// pages read as one surface; it takes the sheet's colours and light point at its initialisation.
//
// Threads: the GUI thread. The sheet owns the buttons it made; the pages are the program's.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/cooltabctrl.h"

#include "framework/propertysheet.h"

#include <memory>
#include <vector>

namespace cool {

class CCoolPropertyPage : public fw::CPropertyPage, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolPropertyPage"; }
    explicit CCoolPropertyPage(std::vector<std::uint8_t> dialogTemplate = {}, std::string caption = {});

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnNotify(platform::WParam wParam, platform::LParam lParam, platform::LResult* result) override;
    void paintBackground(const CCoolDC& dc, const Rect& client) override;
    // Colours from the sheet, its light point in page coordinates, passed on to the controls.
    bool OnInitDialog() override;
};

class CCoolPropertySheet : public fw::CPropertySheet, public CCoolContainer {
public:
    const char* ClassName() const override { return "CCoolPropertySheet"; }
    explicit CCoolPropertySheet(std::string caption, fw::CWindow* parent = nullptr, int startPage = 0);
    ~CCoolPropertySheet() override;

    // The tab control taken over, null for a wizard or before the sheet exists.
    CCoolTabCtrl* coolTabControl() { return m_tabs.GetSafeHwnd() ? &m_tabs : nullptr; }
    // Pages get all twelve colours, the sheet's light point in their coordinates and the render
    // mode, and pass them on; the other children as any container's.
    void ApplyColorsToChildren() override;

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnInitDialog() override;

private:
    void replaceButton(int id);

    CCoolTabCtrl m_tabs;
    std::vector<std::unique_ptr<CCoolButton>> m_buttons;
};

} // namespace cool
