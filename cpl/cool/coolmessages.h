#pragma once

// The colour messages every skinnable window answers for its own colour set, and the framework's
// message string that hot controls send the application's main window. Sent, never posted: a
// change is complete when the sending call returns.
//
//   WM_COOL_SETCOLOR       wParam colour number, lParam the colour: set it, then repaint
//   WM_COOL_GETCOLOR       wParam colour number, lParam a ColorRef*: store it there, answer 1
//   WM_COOL_SETLIGHTPOINT  lParam a platform::Point*: set the light point, then repaint
//   WM_COOL_SETRENDERMODE  lParam the render mode: set it, then repaint (containers pass it on)
//   WM_COOL_GETRENDERMODE  lParam a std::uint32_t*: store it there, answer 1
//   WM_COOL_SYSCOLORS      take the system's colours (containers pass them on)
//   WM_COOL_GETBKBITMAP    lParam a GdiHandle*: a container stores its background bitmap there
//   WM_COOL_GETBKORIGIN    lParam a platform::Point*: where that bitmap lies relative to the
//                          asking child (wParam the child's window)
//   WM_COOL_GETLAYOUT      lParam a CoolLayout*: the control's layout record, answer 1

#include <cstdint>

namespace cool {

constexpr std::uint32_t WM_COOL_SETCOLOR = 1280;
constexpr std::uint32_t WM_COOL_GETCOLOR = 1281;
constexpr std::uint32_t WM_COOL_SETLIGHTPOINT = 1282;
constexpr std::uint32_t WM_COOL_SETRENDERMODE = 1284;
constexpr std::uint32_t WM_COOL_GETRENDERMODE = 1285;
constexpr std::uint32_t WM_COOL_SYSCOLORS = 1286;
constexpr std::uint32_t WM_COOL_GETBKBITMAP = 1294;
constexpr std::uint32_t WM_COOL_GETBKORIGIN = 1295;
constexpr std::uint32_t WM_COOL_GETLAYOUT = 1297;

// The framework's set-message-string message: wParam a control id, or lParam a hint text.
constexpr std::uint32_t WM_SETMESSAGESTRING = 0x0362;

} // namespace cool
