#pragma once

// The skinnable tab control, subclassing the system's, which keeps the tabs and the selection. It
// paints its background once per change (flat colour 0 or a gradient from colour 2 to colour 1 at
// its light point) and its tabs on it each time: button-style tabs as raised or sunken buttons
// with optionally embossed text, normal tabs with the selected one filled from colour 3 to colour
// 4. It decides itself whether the user may change the tab: a press beside the tabs or on a
// disabled tab changes nothing, and in a property sheet the page in front is asked first and may
// refuse; a change it allowed goes on to the sheet, which brings the page to the front.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

#include <set>

namespace cool {

class CCoolTabCtrl : public fw::CTabCtrl, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolTabCtrl"; }

    CCoolTabCtrl();

    bool buttonStyle() const { return GetStyle() & platform::TCS_BUTTONS; }
    // Tabs in the disabled list cannot be chosen by the user and show no text.
    void SetTabDisabled(int index, bool disabled);
    bool isTabDisabled(int index) const { return m_disabled.contains(index); }

    // Whether the user may move to tab `index` (-1: no tab under the mouse). In a property sheet
    // with no page in front, the sheet is made to show the tab's page and the answer is no.
    bool AllowTabChange(int index);

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnChildNotify(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                       platform::LResult* result) override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
    void paintTab(const CCoolDC& dc, int index, const Rect& rect, bool selected, const Rect& client);
    int tabUnderMouse() const;

    std::set<int> m_disabled;
};

} // namespace cool
