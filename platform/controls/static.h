/*
 * Names the class, its style bits, its image messages and the codes its parent receives; a style
 * is one type number joined with flags that lie above SS_TYPEMASK.
 */
#pragma once

// The "Static" class: texts, frames, rectangles, etched lines and bitmaps, which take no input
// (the mouse passes through them unless SS_NOTIFY).

#include <cstdint>

namespace platform {

constexpr const char* WC_STATIC = "Static";

// From here to SS_ETCHEDFRAME the values exclude each other: 0x0003 is SS_ICON, not SS_CENTER
// together with SS_RIGHT.
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_ICON = 0x0003;
constexpr std::uint32_t SS_BLACKRECT = 0x0004;
constexpr std::uint32_t SS_GRAYRECT = 0x0005;
constexpr std::uint32_t SS_WHITERECT = 0x0006;
constexpr std::uint32_t SS_BLACKFRAME = 0x0007;
constexpr std::uint32_t SS_GRAYFRAME = 0x0008;
constexpr std::uint32_t SS_WHITEFRAME = 0x0009;
constexpr std::uint32_t SS_SIMPLE = 0x000B;
constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr std::uint32_t SS_OWNERDRAW = 0x000D;
constexpr std::uint32_t SS_BITMAP = 0x000E;
constexpr std::uint32_t SS_ETCHEDHORZ = 0x0010;
constexpr std::uint32_t SS_ETCHEDVERT = 0x0011;
constexpr std::uint32_t SS_ETCHEDFRAME = 0x0012;
constexpr std::uint32_t SS_TYPEMASK = 0x001F;
// From here on the styles are single bits, free to be combined with a type and with each other.
constexpr std::uint32_t SS_NOPREFIX = 0x0080;
constexpr std::uint32_t SS_NOTIFY = 0x0100;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;
constexpr std::uint32_t SS_SUNKEN = 0x1000;

constexpr std::uint32_t STM_SETICON = 0x0170;
constexpr std::uint32_t STM_GETICON = 0x0171;
constexpr std::uint32_t STM_SETIMAGE = 0x0172;
constexpr std::uint32_t STM_GETIMAGE = 0x0173;

// Sent to the parent as command notifications, and just by a control that has SS_NOTIFY.
constexpr std::uint32_t STN_CLICKED = 0;
constexpr std::uint32_t STN_DBLCLK = 1;
constexpr std::uint32_t STN_ENABLE = 2;
constexpr std::uint32_t STN_DISABLE = 3;

} // namespace platform
