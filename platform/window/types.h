#pragma once

// Value types shared by the window and message functions.

#include "platform/base/callconv.h"

#include <cstdint>

namespace platform {

// A window handle: an opaque number, never reused within a process; 0 means "no window".
using Hwnd = std::uintptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
// A cursor handle: the IDC_* number of the cursor kind; 0 means "no cursor".
using Hcursor = std::uintptr_t;

// Both are called back by the system: PLATFORM_CALLBACK (platform/base/callconv.h).
using WndProc = LResult(PLATFORM_CALLBACK*)(Hwnd, std::uint32_t message, WParam, LParam);
// Called by dispatchMessage for WM_TIMER of a timer that was given a callback.
using TimerProc = void(PLATFORM_CALLBACK*)(Hwnd, std::uint32_t message, std::uintptr_t timerId,
                                           std::uint32_t time);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Edges, right and bottom exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

struct Msg {
    Hwnd hwnd = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint32_t time = 0; // tickCount() when queued
    Point pt;               // cursor position in screen coordinates when queued
};

} // namespace platform
