#pragma once

// The "ComboBox" class in its drop-down list kind (CBS_DROPDOWNLIST): a selection field and a list
// that drops down below it, sorted or not, with item data and a vertical scroll bar. The height
// given at creation is the height of the field and the open list together, as the system takes it.

#include <cstdint>

namespace platform {

constexpr const char* WC_COMBOBOX = "ComboBox";

constexpr std::uint32_t CBS_SIMPLE = 0x0001;
constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t CBS_OWNERDRAWFIXED = 0x0010;
constexpr std::uint32_t CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr std::uint32_t CBS_SORT = 0x0100;
constexpr std::uint32_t CBS_HASSTRINGS = 0x0200;
constexpr std::uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr std::uint32_t CBS_DISABLENOSCROLL = 0x0800;

constexpr std::uint32_t CB_GETEDITSEL = 0x0140;
constexpr std::uint32_t CB_LIMITTEXT = 0x0141;
constexpr std::uint32_t CB_SETEDITSEL = 0x0142;
constexpr std::uint32_t CB_ADDSTRING = 0x0143;
constexpr std::uint32_t CB_DELETESTRING = 0x0144;
constexpr std::uint32_t CB_GETCOUNT = 0x0146;
constexpr std::uint32_t CB_GETCURSEL = 0x0147;
constexpr std::uint32_t CB_GETLBTEXT = 0x0148;
constexpr std::uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr std::uint32_t CB_INSERTSTRING = 0x014A;
constexpr std::uint32_t CB_RESETCONTENT = 0x014B;
constexpr std::uint32_t CB_FINDSTRING = 0x014C;
constexpr std::uint32_t CB_SELECTSTRING = 0x014D;
constexpr std::uint32_t CB_SETCURSEL = 0x014E;
constexpr std::uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr std::uint32_t CB_GETITEMDATA = 0x0150;
constexpr std::uint32_t CB_SETITEMDATA = 0x0151;
constexpr std::uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr std::uint32_t CB_SETITEMHEIGHT = 0x0153;
constexpr std::uint32_t CB_GETITEMHEIGHT = 0x0154;
constexpr std::uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr std::uint32_t CB_FINDSTRINGEXACT = 0x0158;

constexpr std::intptr_t CB_OKAY = 0;
constexpr std::intptr_t CB_ERR = -1;

constexpr std::uint32_t CBN_SELCHANGE = 1;
constexpr std::uint32_t CBN_DBLCLK = 2;
constexpr std::uint32_t CBN_SETFOCUS = 3;
constexpr std::uint32_t CBN_KILLFOCUS = 4;
constexpr std::uint32_t CBN_EDITCHANGE = 5;
constexpr std::uint32_t CBN_EDITUPDATE = 6;
constexpr std::uint32_t CBN_DROPDOWN = 7;
constexpr std::uint32_t CBN_CLOSEUP = 8;
constexpr std::uint32_t CBN_SELENDOK = 9;
constexpr std::uint32_t CBN_SELENDCANCEL = 10;

} // namespace platform
