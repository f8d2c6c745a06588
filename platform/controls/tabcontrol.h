#pragma once

// The "SysTabControl32" class: a row of tabs of which one is selected. A user's change asks the
// parent first (TCN_SELCHANGING, which a non-zero answer refuses) and then tells it
// (TCN_SELCHANGE); TCM_SETCURSEL changes without asking.

#include "platform/window/childwindow.h"

#include <cstdint>

namespace platform {

constexpr const char* WC_TABCONTROL = "SysTabControl32";

constexpr std::uint32_t TCS_BUTTONS = 0x0100;
constexpr std::uint32_t TCS_MULTILINE = 0x0200;
constexpr std::uint32_t TCS_FOCUSNEVER = 0x8000;

constexpr std::uint32_t TCM_GETITEMCOUNT = 0x1304;
constexpr std::uint32_t TCM_GETITEMA = 0x1305;
constexpr std::uint32_t TCM_SETITEMA = 0x1306;
constexpr std::uint32_t TCM_INSERTITEMA = 0x1307;
constexpr std::uint32_t TCM_DELETEITEM = 0x1308;
constexpr std::uint32_t TCM_DELETEALLITEMS = 0x1309;
constexpr std::uint32_t TCM_GETITEMRECT = 0x130A;
constexpr std::uint32_t TCM_GETCURSEL = 0x130B;
constexpr std::uint32_t TCM_SETCURSEL = 0x130C;
constexpr std::uint32_t TCM_HITTEST = 0x130D;
constexpr std::uint32_t TCM_ADJUSTRECT = 0x1328;
constexpr std::uint32_t TCM_GETCURFOCUS = 0x132F;

constexpr std::uint32_t TCIF_TEXT = 0x0001;
constexpr std::uint32_t TCIF_IMAGE = 0x0002;
constexpr std::uint32_t TCIF_PARAM = 0x0008;
constexpr std::uint32_t TCIF_STATE = 0x0010;

constexpr std::uint32_t TCN_KEYDOWN = static_cast<std::uint32_t>(-550);
constexpr std::uint32_t TCN_SELCHANGE = static_cast<std::uint32_t>(-551);
constexpr std::uint32_t TCN_SELCHANGING = static_cast<std::uint32_t>(-552);

constexpr std::uint32_t TCHT_NOWHERE = 0x0001;
constexpr std::uint32_t TCHT_ONITEM = 0x0006;

struct TCITEMA {
    std::uint32_t mask = 0;
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LParam lParam = 0;
};

struct TCHITTESTINFO {
    Point pt;
    std::uint32_t flags = 0;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    std::uint16_t wVKey = 0;
    std::uint32_t flags = 0;
};

} // namespace platform
