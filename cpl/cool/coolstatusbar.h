#pragma once

// The skinnable status bar, subclassing the system's, which keeps the parts, their texts and
// edge styles: a gradient from colour 2 to colour 0 at the light point; texts in colour 8 (colour
// 9 disabled), edges sunken (colour 2 / colour 1), raised (colour 1 / colour 2) or none.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolStatusBarCtrl : public fw::CStatusBarCtrl, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolStatusBarCtrl"; }

    CCoolStatusBarCtrl();

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
};

} // namespace cool
