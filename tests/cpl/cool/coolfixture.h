#pragma once

// Helpers of the skinnable-control tests: a skinnable dialog to hold controls, the pixels the
// windows painted (read from their top-level window's surface after every pending paint), and
// acting on a modal dialog once it is open (its loop returns only when it ends).

#include "cpl/cool/cooldialog.h"

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/input.h"
#include "tests/support/window_steps.h"

#include <functional>
#include <ostream>
#include <vector>

namespace cool_test {

using namespace platform;

// A frameless popup dialog with no controls, `width` × `height` client pixels, shown.
inline void makeHost(cool::CCoolDialog& dialog, int width, int height) {
    DialogTemplate t(WS_POPUP | DS_SETFONT, 0, {0, 0, 10, 10}, "");
    auto bytes = t.bytes();
    dialog.SetTemplate(bytes);
    dialog.Create();
    dialog.SetWindowPos(0, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    setForegroundWindow(dialog.GetSafeHwnd());
}

// `control` made as a child of `parent` with the class, text, style (visible child added) and
// rectangle in the parent's client pixels.
template <typename T>
T& make(T& control, const char* className, const std::string& text, std::uint32_t style, const Rect& rect,
        const fw::CWindow& parent, int id = 0) {
    control.Create(0, className, text, WS_CHILD | WS_VISIBLE | style, rect, parent.GetSafeHwnd(), id);
    control.SetFont(parent.GetFont(), false);
    return control;
}

inline Hwnd topLevelOf(Hwnd window) {
    while (window && (getWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = getParent(window);
    return window;
}

// Paints what waits to be painted on this thread, as the message loop does: window by window in
// the order they were made.
inline void paintAll() {
    Msg msg;
    for (int i = 0; i < 10000 && peekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        dispatchMessage(msg);
}

// The window's client pixel at x, y as painted now.
inline ColorRef colorAt(Hwnd window, int x, int y) {
    Hwnd top = topLevelOf(window);
    paintAll();
    Point origin{0, 0};
    clientToScreen(window, &origin);
    screenToClient(top, &origin);
    return windowSurface(top)->pixel(origin.x + x, origin.y + y);
}

// The window's client area as painted now, row by row.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<ColorRef> pixels;
    ColorRef at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Shot&) const = default;
};

// What gtest prints of a shot: its size and its first pixels.
inline void PrintTo(const Shot& s, std::ostream* out) {
    *out << s.width << "x" << s.height << std::hex;
    for (std::size_t i = 0; i < s.pixels.size() && i < 8; ++i)
        *out << " " << s.pixels[i];
    *out << std::dec;
}

inline Shot shot(Hwnd window) {
    Rect client;
    getClientRect(window, &client);
    Shot s{client.right, client.bottom, {}};
    colorAt(window, 0, 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.pixels.push_back(colorAt(window, x, y));
    return s;
}

// The pixels of a memory DC's bitmap.
inline Shot shot(const fw::CBitmapDC& dc) {
    Shot s{dc.width(), dc.height(), {}};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.pixels.push_back(getPixel(dc.handle(), x, y));
    return s;
}

// `rect` (right and bottom outside) of a shot.
inline Shot crop(const Shot& from, const Rect& rect) {
    Shot s{rect.right - rect.left, rect.bottom - rect.top, {}};
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            s.pixels.push_back(from.at(x, y));
    return s;
}

// Whether every pixel of `rect` (right and bottom outside) has the colour.
inline bool uniform(const Shot& s, const Rect& rect, ColorRef color) {
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (s.at(x, y) != color)
                return false;
    return true;
}

// Runs `act` on the next window that becomes active other than `current`, from the loop the
// thread is in then (a modal dialog's).
inline void whenModal(std::function<void(Hwnd)> act, Hwnd current = getActiveWindow()) {
    arcus_test::later(5, [act, current] {
        Hwnd active = getActiveWindow();
        if (!active || active == current) {
            whenModal(act, current);
            return;
        }
        act(active);
    });
}

} // namespace cool_test
