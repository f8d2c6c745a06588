#pragma once

// The "msctls_trackbar32" class: a slider with a range, a position, page and line sizes, tick marks
// and a selection range, moved by the thumb, by clicks beside it and by the keyboard, telling its
// parent with WM_HSCROLL / WM_VSCROLL (lParam the trackbar); NM_CUSTOMDRAW lets the parent paint
// the channel, the thumb or the ticks itself.

#include <cstdint>

namespace platform {

constexpr const char* TRACKBAR_CLASS = "msctls_trackbar32";

constexpr std::uint32_t TBS_AUTOTICKS = 0x0001;
constexpr std::uint32_t TBS_VERT = 0x0002;
constexpr std::uint32_t TBS_HORZ = 0x0000;
constexpr std::uint32_t TBS_TOP = 0x0004;
constexpr std::uint32_t TBS_BOTTOM = 0x0000;
constexpr std::uint32_t TBS_LEFT = 0x0004;
constexpr std::uint32_t TBS_RIGHT = 0x0000;
constexpr std::uint32_t TBS_BOTH = 0x0008;
constexpr std::uint32_t TBS_NOTICKS = 0x0010;
constexpr std::uint32_t TBS_ENABLESELRANGE = 0x0020;
constexpr std::uint32_t TBS_FIXEDLENGTH = 0x0040;
constexpr std::uint32_t TBS_NOTHUMB = 0x0080;
constexpr std::uint32_t TBS_TOOLTIPS = 0x0100;

constexpr std::uint32_t TBM_GETPOS = 0x0400;
constexpr std::uint32_t TBM_GETRANGEMIN = 0x0401;
constexpr std::uint32_t TBM_GETRANGEMAX = 0x0402;
constexpr std::uint32_t TBM_GETTIC = 0x0403;
constexpr std::uint32_t TBM_SETTIC = 0x0404;
constexpr std::uint32_t TBM_SETPOS = 0x0405;
constexpr std::uint32_t TBM_SETRANGE = 0x0406;
constexpr std::uint32_t TBM_SETRANGEMIN = 0x0407;
constexpr std::uint32_t TBM_SETRANGEMAX = 0x0408;
constexpr std::uint32_t TBM_CLEARTICS = 0x0409;
constexpr std::uint32_t TBM_SETSEL = 0x040A;
constexpr std::uint32_t TBM_SETSELSTART = 0x040B;
constexpr std::uint32_t TBM_SETSELEND = 0x040C;
constexpr std::uint32_t TBM_GETNUMTICS = 0x0410;
constexpr std::uint32_t TBM_GETSELSTART = 0x0411;
constexpr std::uint32_t TBM_GETSELEND = 0x0412;
constexpr std::uint32_t TBM_CLEARSEL = 0x0413;
constexpr std::uint32_t TBM_SETTICFREQ = 0x0414;
constexpr std::uint32_t TBM_SETPAGESIZE = 0x0415;
constexpr std::uint32_t TBM_GETPAGESIZE = 0x0416;
constexpr std::uint32_t TBM_SETLINESIZE = 0x0417;
constexpr std::uint32_t TBM_GETLINESIZE = 0x0418;
constexpr std::uint32_t TBM_GETTHUMBRECT = 0x0419;
constexpr std::uint32_t TBM_GETCHANNELRECT = 0x041A;

// Scroll codes of its WM_HSCROLL / WM_VSCROLL.
constexpr std::uint32_t TB_LINEUP = 0;
constexpr std::uint32_t TB_LINEDOWN = 1;
constexpr std::uint32_t TB_PAGEUP = 2;
constexpr std::uint32_t TB_PAGEDOWN = 3;
constexpr std::uint32_t TB_THUMBPOSITION = 4;
constexpr std::uint32_t TB_THUMBTRACK = 5;
constexpr std::uint32_t TB_TOP = 6;
constexpr std::uint32_t TB_BOTTOM = 7;
constexpr std::uint32_t TB_ENDTRACK = 8;

// The parts NM_CUSTOMDRAW names (dwItemSpec).
constexpr std::uintptr_t TBCD_TICS = 1;
constexpr std::uintptr_t TBCD_THUMB = 2;
constexpr std::uintptr_t TBCD_CHANNEL = 3;

} // namespace platform
