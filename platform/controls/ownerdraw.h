#pragma once

// Owner drawing: the records of WM_DRAWITEM and WM_MEASUREITEM, which a control with an owner-draw
// style sends its parent so that the parent paints (and sizes) its items itself.
//
// Ownership: the control owns each record; it is valid while the message is being handled.

#include "platform/gdi/dc.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// Control types.
constexpr std::uint32_t ODT_MENU = 1;
constexpr std::uint32_t ODT_LISTBOX = 2;
constexpr std::uint32_t ODT_COMBOBOX = 3;
constexpr std::uint32_t ODT_BUTTON = 4;
constexpr std::uint32_t ODT_STATIC = 5;

// What to draw.
constexpr std::uint32_t ODA_DRAWENTIRE = 0x0001;
constexpr std::uint32_t ODA_SELECT = 0x0002;
constexpr std::uint32_t ODA_FOCUS = 0x0004;

// The item's state.
constexpr std::uint32_t ODS_SELECTED = 0x0001;
constexpr std::uint32_t ODS_GRAYED = 0x0002;
constexpr std::uint32_t ODS_DISABLED = 0x0004;
constexpr std::uint32_t ODS_CHECKED = 0x0008;
constexpr std::uint32_t ODS_FOCUS = 0x0010;
constexpr std::uint32_t ODS_DEFAULT = 0x0020;
constexpr std::uint32_t ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT {
    std::uint32_t CtlType = 0;
    std::uint32_t CtlID = 0;
    std::uint32_t itemID = 0;
    std::uint32_t itemAction = 0;
    std::uint32_t itemState = 0;
    Hwnd hwndItem = 0;
    DcHandle hDC = nullptr;
    Rect rcItem;
    std::uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    std::uint32_t CtlType = 0;
    std::uint32_t CtlID = 0;
    std::uint32_t itemID = 0;
    std::uint32_t itemWidth = 0;
    std::uint32_t itemHeight = 0;
    std::uintptr_t itemData = 0;
};

} // namespace platform
