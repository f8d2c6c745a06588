#pragma once

// The etched group box both the skinnable button and the skinnable static draw: a frame of colour 2
// and colour 1 (doubled when flat) from half the title's height down, and the title on the
// background beneath, left, centred or right.

#include "cpl/cool/coolcolorscheme.h"
#include "cpl/cool/cooldc.h"

#include <string>

namespace cool {

struct GroupBoxLook {
    std::string title;
    unsigned alignment = platform::DT_LEFT; // DT_LEFT, DT_CENTER or DT_RIGHT
    bool flat = false;
    bool enabled = true;
    // The title is drawn one pixel right and down in colour 2 first.
    bool shadowedTitle = false;
};

// `dc` already holds what lies under the control (or flat colour 0), in the control's font.
void paintGroupBox(const CCoolDC& dc, const Rect& rect, const CCoolColorScheme& scheme,
                   const GroupBoxLook& look);

} // namespace cool
