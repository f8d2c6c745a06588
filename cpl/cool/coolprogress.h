#pragma once

// The skinnable progress bar, subclassing the system's: one cached bitmap of twice the control's
// length, an empty half (a mirrored gradient from colour 3 to colour 4) and a full half (colour 3
// to colour 5, with an inner band from colour 4 to colour 6 two pixels in). The filled share of
// the bar, from the left or from the bottom, comes from the full half, the rest from the empty
// half; the edge is a frame of colour 1 and colour 2.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolProgressCtrl : public fw::CProgressCtrl, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolProgressCtrl"; }

    CCoolProgressCtrl();

    // Pixels of the bar's length that come from the full half.
    int filledLength() const;

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
    bool vertical() const { return GetStyle() & platform::PBS_VERTICAL; }
};

} // namespace cool
