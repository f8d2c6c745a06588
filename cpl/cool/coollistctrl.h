#pragma once

// The skinnable list (the system's list view in list mode), which keeps the items, the selection
// and the keys. The system paints the list on the key colour with text in colour 6 into a bitmap,
// which is copied without the key over a face from colour 3 to colour 4 (flat colour 0 without
// reflections); the control is framed by one pixel of colour 11 while focused, else colour 3.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolListCtrl : public fw::CListCtrl, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolListCtrl"; }

    CCoolListCtrl();

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    void OnColorsChanged() override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
    void takeColours();
};

} // namespace cool
