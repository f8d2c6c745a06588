#pragma once

// The face of the skinnable list and edit: a gradient from colour 3 to colour 4 centred on the
// control (flat colour 0 without reflections), onto which the system's own drawing of the control
// is copied with the key colour 0xFF00FF left out, so that its text stands on the face.

#include "cpl/cool/coolcolorscheme.h"
#include "cpl/cool/cooldc.h"

#include "framework/window.h"

namespace cool {

// What the system paints as the background of a control the skin lays over its face.
constexpr ColorRef kSkinKey = 0xFF00FF;

void paintListFace(const CCoolDC& dc, const Rect& rect, const CCoolColorScheme& scheme);

// The control's own drawing (its WM_PAINT into a DC of the caller's) in a bitmap of the client
// size, copied over `dc` (already holding the face) without the key colour.
void overlaySystemDrawing(const CCoolDC& dc, fw::CWindow& control, const Rect& client);

} // namespace cool
