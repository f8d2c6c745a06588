#pragma once

// The "Edit" class: a text field with a selection and a caret, single-line (optionally centred,
// right-aligned or read-only) or multi-line with word wrap and a vertical scroll bar.

#include <cstdint>

namespace platform {

constexpr const char* WC_EDIT = "Edit";

constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_UPPERCASE = 0x0008;
constexpr std::uint32_t ES_LOWERCASE = 0x0010;
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
constexpr std::uint32_t ES_READONLY = 0x0800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;
constexpr std::uint32_t ES_NUMBER = 0x2000;

constexpr std::uint32_t EM_GETSEL = 0x00B0;
constexpr std::uint32_t EM_SETSEL = 0x00B1;
constexpr std::uint32_t EM_GETRECT = 0x00B2;
constexpr std::uint32_t EM_SCROLL = 0x00B5;
constexpr std::uint32_t EM_LINESCROLL = 0x00B6;
constexpr std::uint32_t EM_SCROLLCARET = 0x00B7;
constexpr std::uint32_t EM_GETMODIFY = 0x00B8;
constexpr std::uint32_t EM_SETMODIFY = 0x00B9;
constexpr std::uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr std::uint32_t EM_LINEINDEX = 0x00BB;
constexpr std::uint32_t EM_LINELENGTH = 0x00C1;
constexpr std::uint32_t EM_REPLACESEL = 0x00C2;
constexpr std::uint32_t EM_LIMITTEXT = 0x00C5;
constexpr std::uint32_t EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr std::uint32_t EM_LINEFROMCHAR = 0x00C9;
constexpr std::uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr std::uint32_t EM_SETREADONLY = 0x00CF;
constexpr std::uint32_t EM_GETLIMITTEXT = 0x00D5;

constexpr std::uint32_t EN_SETFOCUS = 0x0100;
constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
constexpr std::uint32_t EN_CHANGE = 0x0300;
constexpr std::uint32_t EN_UPDATE = 0x0400;
constexpr std::uint32_t EN_ERRSPACE = 0x0500;
constexpr std::uint32_t EN_MAXTEXT = 0x0501;
constexpr std::uint32_t EN_HSCROLL = 0x0601;
constexpr std::uint32_t EN_VSCROLL = 0x0602;

} // namespace platform
