#pragma once

// The "ListBox" class: a list of strings (or owner-drawn items) with one selected item, item data,
// sorting and a vertical scroll bar, with LBN_* notifications under LBS_NOTIFY.

#include <cstdint>

namespace platform {

constexpr const char* WC_LISTBOX = "ListBox";

constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t LBS_NOREDRAW = 0x0004;
constexpr std::uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr std::uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
constexpr std::uint32_t LBS_USETABSTOPS = 0x0080;
constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr std::uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr std::uint32_t LBS_EXTENDEDSEL = 0x0800;
constexpr std::uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr std::uint32_t LBS_NOSEL = 0x4000;

constexpr std::uint32_t LB_ADDSTRING = 0x0180;
constexpr std::uint32_t LB_INSERTSTRING = 0x0181;
constexpr std::uint32_t LB_DELETESTRING = 0x0182;
constexpr std::uint32_t LB_RESETCONTENT = 0x0184;
constexpr std::uint32_t LB_SETSEL = 0x0185;
constexpr std::uint32_t LB_SETCURSEL = 0x0186;
constexpr std::uint32_t LB_GETSEL = 0x0187;
constexpr std::uint32_t LB_GETCURSEL = 0x0188;
constexpr std::uint32_t LB_GETTEXT = 0x0189;
constexpr std::uint32_t LB_GETTEXTLEN = 0x018A;
constexpr std::uint32_t LB_GETCOUNT = 0x018B;
constexpr std::uint32_t LB_SELECTSTRING = 0x018C;
constexpr std::uint32_t LB_GETTOPINDEX = 0x018E;
constexpr std::uint32_t LB_FINDSTRING = 0x018F;
constexpr std::uint32_t LB_SETTOPINDEX = 0x0197;
constexpr std::uint32_t LB_GETITEMRECT = 0x0198;
constexpr std::uint32_t LB_GETITEMDATA = 0x0199;
constexpr std::uint32_t LB_SETITEMDATA = 0x019A;
constexpr std::uint32_t LB_SETCARETINDEX = 0x019E;
constexpr std::uint32_t LB_GETCARETINDEX = 0x019F;
constexpr std::uint32_t LB_SETITEMHEIGHT = 0x01A0;
constexpr std::uint32_t LB_GETITEMHEIGHT = 0x01A1;
constexpr std::uint32_t LB_FINDSTRINGEXACT = 0x01A2;
constexpr std::uint32_t LB_ITEMFROMPOINT = 0x01A9;

constexpr std::intptr_t LB_OKAY = 0;
constexpr std::intptr_t LB_ERR = -1;

constexpr std::uint32_t LBN_SELCHANGE = 1;
constexpr std::uint32_t LBN_DBLCLK = 2;
constexpr std::uint32_t LBN_SELCANCEL = 3;
constexpr std::uint32_t LBN_SETFOCUS = 4;
constexpr std::uint32_t LBN_KILLFOCUS = 5;

} // namespace platform
