#pragma once

// The "RichEdit20A" class: text with character formats (bold, italic, underline, colour, face and
// size) and paragraph formats (alignment, indents, tab stops), laid out with word wrap, scrolled,
// and selected with the mouse and the keyboard. Paragraphs end in "\r": text set with "\r\n" or
// "\n" takes one character per break, and character positions count that way.

#include "platform/gdi/types.h"
#include "platform/window/constants.h"

#include <cstdint>

namespace platform {

constexpr const char* RICHEDIT_CLASSA = "RichEdit20A";

constexpr std::uint32_t EM_EXGETSEL = WM_USER + 52;
constexpr std::uint32_t EM_EXLIMITTEXT = WM_USER + 53;
constexpr std::uint32_t EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr std::uint32_t EM_EXSETSEL = WM_USER + 55;
constexpr std::uint32_t EM_GETCHARFORMAT = WM_USER + 58;
constexpr std::uint32_t EM_GETPARAFORMAT = WM_USER + 61;
constexpr std::uint32_t EM_GETSELTEXT = WM_USER + 62;
constexpr std::uint32_t EM_HIDESELECTION = WM_USER + 63;
constexpr std::uint32_t EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr std::uint32_t EM_SETCHARFORMAT = WM_USER + 68;
constexpr std::uint32_t EM_SETEVENTMASK = WM_USER + 69;
constexpr std::uint32_t EM_SETPARAFORMAT = WM_USER + 71;
constexpr std::uint32_t EM_GETTEXTRANGE = WM_USER + 75;

constexpr std::uint32_t SCF_DEFAULT = 0x0000;
constexpr std::uint32_t SCF_SELECTION = 0x0001;
constexpr std::uint32_t SCF_ALL = 0x0004;

constexpr std::uint32_t CFM_BOLD = 0x00000001;
constexpr std::uint32_t CFM_ITALIC = 0x00000002;
constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
constexpr std::uint32_t CFM_SIZE = 0x80000000;
constexpr std::uint32_t CFM_COLOR = 0x40000000;
constexpr std::uint32_t CFM_FACE = 0x20000000;
constexpr std::uint32_t CFE_BOLD = 0x0001;
constexpr std::uint32_t CFE_ITALIC = 0x0002;
constexpr std::uint32_t CFE_UNDERLINE = 0x0004;
constexpr std::uint32_t CFE_STRIKEOUT = 0x0008;
constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;

constexpr std::uint32_t PFM_STARTINDENT = 0x00000001;
constexpr std::uint32_t PFM_RIGHTINDENT = 0x00000002;
constexpr std::uint32_t PFM_OFFSET = 0x00000004;
constexpr std::uint32_t PFM_ALIGNMENT = 0x00000008;
constexpr std::uint32_t PFM_TABSTOPS = 0x00000010;
constexpr std::uint16_t PFA_LEFT = 1;
constexpr std::uint16_t PFA_RIGHT = 2;
constexpr std::uint16_t PFA_CENTER = 3;
constexpr int MAX_TAB_STOPS = 32;

struct CHARFORMATA {
    std::uint32_t cbSize = sizeof(CHARFORMATA);
    std::uint32_t dwMask = 0;
    std::uint32_t dwEffects = 0;
    std::int32_t yHeight = 0; // twips
    std::int32_t yOffset = 0;
    ColorRef crTextColor = 0;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    char szFaceName[32] = {};
};

struct PARAFORMAT {
    std::uint32_t cbSize = sizeof(PARAFORMAT);
    std::uint32_t dwMask = 0;
    std::uint16_t wNumbering = 0;
    std::uint16_t wReserved = 0;
    std::int32_t dxStartIndent = 0; // twips
    std::int32_t dxRightIndent = 0;
    std::int32_t dxOffset = 0;
    std::uint16_t wAlignment = PFA_LEFT;
    std::int16_t cTabCount = 0;
    std::int32_t rgxTabs[MAX_TAB_STOPS] = {};
};

struct CHARRANGE {
    std::int32_t cpMin = 0;
    std::int32_t cpMax = 0;
};

struct TEXTRANGEA {
    CHARRANGE chrg;
    char* lpstrText = nullptr;
};

} // namespace platform
