/*
 * Draws a window's frame and caption in the classic look and writes a picture of the whole window
 * to a PNG. The screenshot paints the frame into a memory bitmap first, then copies the live
 * client pixels over the middle, because the frame painting fills the entire window rectangle.
 * Both steps take the frame's widths from the same measurement, so the caption and the client area
 * line up. Coordinates are relative to the window's outer corner, not the screen.
 */
#include "platform/controls/windowframe.h"

#include "platform/base/error.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/childwindow.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <string>
#include <vector>

namespace platform {

using controls::sysColor;

namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;
constexpr int kButtonMargin = 2;

void fill(DcHandle dc, const Rect& rect, ColorRef color) {
    GdiHandle brush = createSolidBrush(color);
    fillRect(dc, rect, brush);
    deleteObject(brush);
}

// Blends each 8-bit channel separately in integers: step 0 gives `from` and step == steps gives
// exactly `to`. From 0 to 255, step 1 of 3 gives 85. `steps` must not be 0.
ColorRef mix(ColorRef from, ColorRef to, int step, int steps) {
    auto channel = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<ColorRef>(a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The client area's place in the window: the frame's width on each side.
Rect frameOfWindow(Hwnd window) {
    // The result holds four widths, not corners. An outer rectangle of 400x300 at (100,100) with a
    // 392x273 client area starting at (104,123) gives left 4, top 23, right 4, bottom 4.
    Rect outer, client;
    getWindowRect(window, &outer);
    getClientRect(window, &client);
    Point origin{0, 0};
    clientToScreen(window, &origin);
    int left = origin.x - outer.left, top = origin.y - outer.top;
    return {left, top, outer.width() - left - client.width(), outer.height() - top - client.height()};
}

struct CaptionButton {
    Rect rect;
    std::uint32_t state;
};

// The caption's buttons, right to left, as the style offers them.
std::vector<CaptionButton> captionButtons(const Rect& bar, std::uint32_t style) {
    std::vector<CaptionButton> buttons;
    if (!(style & WS_SYSMENU))
        return buttons;
    // The + 1 rounds an odd leftover up, so a 17-high bar leaves 2 pixels above the button and 1
    // below.
    int top = bar.top + (bar.height() - kButtonHeight + 1) / 2;
    int right = bar.right - kButtonMargin;
    buttons.push_back({{right - kButtonWidth, top, right, top + kButtonHeight}, DFCS_CAPTIONCLOSE});
    if (!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        return buttons;
    // The close button stands apart by the margin, while the other two touch: with bar.right 396
    // they span 378-394, 360-376 and 344-360.
    right -= kButtonWidth + kButtonMargin;
    buttons.push_back({{right - kButtonWidth, top, right, top + kButtonHeight},
                       DFCS_CAPTIONMAX | ((style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE)});
    right -= kButtonWidth;
    buttons.push_back({{right - kButtonWidth, top, right, top + kButtonHeight},
                       DFCS_CAPTIONMIN | ((style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE)});
    return buttons;
}

void paintCaption(DcHandle dc, Hwnd window, Rect bar, std::uint32_t style) {
    bool active = getActiveWindow() == window;
    ColorRef from = sysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    ColorRef to = sysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // Dividing by width - 1 makes the last column reach `to` exactly; the minimum of 1 avoids
    // dividing by zero in a bar one pixel wide.
    for (int x = bar.left; x < bar.right; ++x)
        fill(dc, {x, bar.top, x + 1, bar.bottom}, mix(from, to, x - bar.left, std::max(bar.width() - 1, 1)));
    auto buttons = captionButtons(bar, style);
    for (const CaptionButton& button : buttons)
        drawFrameControl(dc, button.rect, DFC_CAPTION, button.state);
    std::vector<char> title(static_cast<std::size_t>(getWindowTextLength(window)) + 1, '\0');
    getWindowText(window, title.data(), static_cast<int>(title.size()));
    FontSpec spec;
    spec.height = -11;
    spec.weight = FW_BOLD;
    GdiHandle font = createFont(spec);
    GdiHandle previous = selectObject(dc, font);
    setBkMode(dc, TRANSPARENT);
    setTextColor(dc, sysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // The buttons run right to left, so the last one is the leftmost and bounds the title.
    Rect text{bar.left + 2, bar.top, buttons.empty() ? bar.right : buttons.back().rect.left - 2, bar.bottom};
    drawText(dc, title.data(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The font must be out of the DC before it is deleted.
    selectObject(dc, previous);
    deleteObject(font);
}

} // namespace

void paintWindowFrame(DcHandle dc, Hwnd window) {
    Rect outer;
    if (!dc || !getWindowRect(window, &outer))
        return;
    Rect whole{0, 0, outer.width(), outer.height()};
    Rect frame = frameOfWindow(window);
    fill(dc, whole, sysColor(COLOR_BTNFACE));
    auto style = static_cast<std::uint32_t>(getWindowLong(window, GWL_STYLE));
    Rect inside = whole;
    if (style & (WS_DLGFRAME | WS_THICKFRAME)) {
        drawEdge(dc, inside, EDGE_RAISED, BF_RECT | BF_ADJUST);
    } else if (style & WS_BORDER) {
        GdiHandle brush = createSolidBrush(sysColor(COLOR_WINDOWFRAME));
        frameRect(dc, whole, brush);
        deleteObject(brush);
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a window with only a
    // border gets no caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return;
    // Within the frame, down to a line of the face colour above the client area.
    int edge = frame.left;
    // The left width also serves as the top edge. With widths 4, 23, 4, 4 in a 400-wide window,
    // the bar runs from (4,4) to (396,22).
    paintCaption(dc, window, {edge, edge, whole.right - frame.right, frame.top - 1}, style);
}

ErrorOr<void> screenshotWholeWindow(Hwnd window, const std::filesystem::path& path) {
    Rect outer, client;
    if (!getWindowRect(window, &outer) || !getClientRect(window, &client) || outer.isEmpty())
        return Error("cannot take a picture of window " + std::to_string(window));
    GdiHandle bitmap = createBitmap(outer.width(), outer.height());
    DcHandle dc = createCompatibleDc();
    GdiHandle previous = selectObject(dc, bitmap);
    paintWindowFrame(dc, window);
    Rect frame = frameOfWindow(window);
    DcHandle source = getDC(window);
    bitBlt(dc, frame.left, frame.top, client.width(), client.height(), source, 0, 0, SRCCOPY);
    releaseDC(window, source);
    selectObject(dc, previous);
    deleteDc(dc);
    // The pixels are written while the bitmap still exists; a failed write reaches the caller
    // after the cleanup.
    auto written = bitmapSurface(bitmap)->writePng(path);
    deleteObject(bitmap);
    return written;
}

} // namespace platform
