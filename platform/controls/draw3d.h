#pragma once

// The system's drawing helpers for control faces (DrawEdge, DrawFocusRect, FrameRect,
// DrawFrameControl), in the colours of the classic scheme (platform/gdi/syscolor.h).
// Threads: as the DC.

#include "platform/gdi/dc.h"

#include <cstdint>

namespace platform {

// Edge kinds.
constexpr std::uint32_t BDR_RAISEDOUTER = 0x0001;
constexpr std::uint32_t BDR_SUNKENOUTER = 0x0002;
constexpr std::uint32_t BDR_RAISEDINNER = 0x0004;
constexpr std::uint32_t BDR_SUNKENINNER = 0x0008;
constexpr std::uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr std::uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr std::uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr std::uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// Edge flags.
constexpr std::uint32_t BF_LEFT = 0x0001;
constexpr std::uint32_t BF_TOP = 0x0002;
constexpr std::uint32_t BF_RIGHT = 0x0004;
constexpr std::uint32_t BF_BOTTOM = 0x0008;
constexpr std::uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr std::uint32_t BF_MIDDLE = 0x0800;
constexpr std::uint32_t BF_ADJUST = 0x2000;
constexpr std::uint32_t BF_FLAT = 0x4000;
constexpr std::uint32_t BF_MONO = 0x8000;

// drawFrameControl kinds and states.
constexpr std::uint32_t DFC_CAPTION = 1;
constexpr std::uint32_t DFC_BUTTON = 4;
constexpr std::uint32_t DFC_SCROLL = 3;
constexpr std::uint32_t DFCS_CAPTIONCLOSE = 0x0000;
constexpr std::uint32_t DFCS_CAPTIONMIN = 0x0001;
constexpr std::uint32_t DFCS_CAPTIONMAX = 0x0002;
constexpr std::uint32_t DFCS_CAPTIONRESTORE = 0x0003;
constexpr std::uint32_t DFCS_BUTTONCHECK = 0x0000;
constexpr std::uint32_t DFCS_BUTTONRADIO = 0x0004;
constexpr std::uint32_t DFCS_BUTTONPUSH = 0x0010;
constexpr std::uint32_t DFCS_SCROLLUP = 0x0000;
constexpr std::uint32_t DFCS_SCROLLDOWN = 0x0001;
constexpr std::uint32_t DFCS_SCROLLLEFT = 0x0002;
constexpr std::uint32_t DFCS_SCROLLRIGHT = 0x0003;
constexpr std::uint32_t DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr std::uint32_t DFCS_INACTIVE = 0x0100;
constexpr std::uint32_t DFCS_PUSHED = 0x0200;
constexpr std::uint32_t DFCS_CHECKED = 0x0400;
constexpr std::uint32_t DFCS_FLAT = 0x4000;

// Draws the edges of `rect`; with BF_ADJUST the rectangle shrinks to what lies inside them, and
// BF_MIDDLE fills the inside in the face colour.
bool drawEdge(DcHandle dc, Rect& rect, std::uint32_t edge, std::uint32_t flags);
// The dotted rectangle of the keyboard focus (every other pixel inverted).
bool drawFocusRect(DcHandle dc, const Rect& rect);
// A one-pixel frame in the brush's colour.
bool frameRect(DcHandle dc, const Rect& rect, GdiHandle brush);
// A check box, radio button, push button face, scroll arrow or caption button (a raised face of
// 16 x 14 pixels, its glyph in the middle, greyed when inactive).
bool drawFrameControl(DcHandle dc, const Rect& rect, std::uint32_t kind, std::uint32_t state);

} // namespace platform
