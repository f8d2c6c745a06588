#pragma once

// What a control answers to WM_GETDLGCODE, and the dialog messages about the default button: the
// terms in which the dialog manager and the controls agree on keyboard navigation.

#include "platform/window/types.h"

#include <cstdint>

namespace platform {

constexpr LResult DLGC_WANTARROWS = 0x0001;
constexpr LResult DLGC_WANTTAB = 0x0002;
constexpr LResult DLGC_WANTALLKEYS = 0x0004;
constexpr LResult DLGC_WANTMESSAGE = 0x0004;
constexpr LResult DLGC_HASSETSEL = 0x0008;
constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LResult DLGC_RADIOBUTTON = 0x0040;
constexpr LResult DLGC_WANTCHARS = 0x0080;
constexpr LResult DLGC_STATIC = 0x0100;
constexpr LResult DLGC_BUTTON = 0x2000;

constexpr std::uint32_t DM_GETDEFID = 0x0400;
constexpr std::uint32_t DM_SETDEFID = 0x0401;
constexpr std::uint32_t DM_REPOSITION = 0x0402;
// The high word of DM_GETDEFID's answer when there is a default button.
constexpr LResult DC_HASDEFID = 0x534B;

// The standard command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

} // namespace platform
