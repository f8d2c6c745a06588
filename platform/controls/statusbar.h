#pragma once

// The "msctls_statusbar32" class: a bar of parts, each with its right edge, a text and an edge
// style (sunken, raised or none), telling nothing to its parent. Without CCS_NOPARENTALIGN it
// places itself along its parent's foot, as wide as the parent's client area and one text line
// high, when made and at every WM_SIZE it is sent.

#include "platform/window/constants.h"

#include <cstdint>

namespace platform {

constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";

// Common control styles of the bar's placement.
constexpr std::uint32_t CCS_NORESIZE = 0x0004;
constexpr std::uint32_t CCS_NOPARENTALIGN = 0x0008;
constexpr std::uint32_t CCS_BOTTOM = 0x0003;

constexpr std::uint32_t SB_SETTEXTA = WM_USER + 1;
constexpr std::uint32_t SB_GETTEXTA = WM_USER + 2;
constexpr std::uint32_t SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr std::uint32_t SB_SETPARTS = WM_USER + 4;
constexpr std::uint32_t SB_GETPARTS = WM_USER + 6;
constexpr std::uint32_t SB_GETRECT = WM_USER + 10;

// The edge of a part's text (the high byte of SB_SETTEXTA's wParam): sunken unless one of these.
constexpr std::uint32_t SBT_NOBORDERS = 0x0100;
constexpr std::uint32_t SBT_POPOUT = 0x0200;

// At most this many parts.
constexpr int kStatusBarMaxParts = 256;

} // namespace platform
