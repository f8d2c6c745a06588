#pragma once

// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons, with the system's messages and notifications (WM_COMMAND to the parent).

#include <cstdint>

namespace platform {

constexpr const char* WC_BUTTON = "Button";

constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_CHECKBOX = 0x0002;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
constexpr std::uint32_t BS_3STATE = 0x0005;
constexpr std::uint32_t BS_AUTO3STATE = 0x0006;
constexpr std::uint32_t BS_GROUPBOX = 0x0007;
constexpr std::uint32_t BS_USERBUTTON = 0x0008;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
constexpr std::uint32_t BS_TYPEMASK = 0x000F;
constexpr std::uint32_t BS_LEFTTEXT = 0x0020;
constexpr std::uint32_t BS_ICON = 0x0040;
constexpr std::uint32_t BS_BITMAP = 0x0080;
constexpr std::uint32_t BS_LEFT = 0x0100;
constexpr std::uint32_t BS_RIGHT = 0x0200;
constexpr std::uint32_t BS_CENTER = 0x0300;
constexpr std::uint32_t BS_TOP = 0x0400;
constexpr std::uint32_t BS_BOTTOM = 0x0800;
constexpr std::uint32_t BS_VCENTER = 0x0C00;
constexpr std::uint32_t BS_PUSHLIKE = 0x1000;
constexpr std::uint32_t BS_MULTILINE = 0x2000;
constexpr std::uint32_t BS_NOTIFY = 0x4000;
constexpr std::uint32_t BS_FLAT = 0x8000;

constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uint32_t BM_GETSTATE = 0x00F2;
constexpr std::uint32_t BM_SETSTATE = 0x00F3;
constexpr std::uint32_t BM_SETSTYLE = 0x00F4;
constexpr std::uint32_t BM_CLICK = 0x00F5;
constexpr std::uint32_t BM_GETIMAGE = 0x00F6;
constexpr std::uint32_t BM_SETIMAGE = 0x00F7;

constexpr std::uint32_t BST_UNCHECKED = 0x0000;
constexpr std::uint32_t BST_CHECKED = 0x0001;
constexpr std::uint32_t BST_INDETERMINATE = 0x0002;
constexpr std::uint32_t BST_PUSHED = 0x0004;
constexpr std::uint32_t BST_FOCUS = 0x0008;

constexpr std::uint32_t BN_CLICKED = 0;
constexpr std::uint32_t BN_PAINT = 1;
constexpr std::uint32_t BN_HILITE = 2;
constexpr std::uint32_t BN_UNHILITE = 3;
constexpr std::uint32_t BN_DISABLE = 4;
constexpr std::uint32_t BN_DOUBLECLICKED = 5;
constexpr std::uint32_t BN_SETFOCUS = 6;
constexpr std::uint32_t BN_KILLFOCUS = 7;

// BM_SETIMAGE kinds.
constexpr std::uint32_t IMAGE_BITMAP = 0;
constexpr std::uint32_t IMAGE_ICON = 1;

} // namespace platform
