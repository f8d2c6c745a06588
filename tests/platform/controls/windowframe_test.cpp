// Pictures of whole windows: the client area as it was painted, inside the frame and caption the
// classic scheme draws, in the active or the inactive caption's colours, with the buttons the style
// offers.

#include "platform/controls/draw3d.h"
#include "platform/controls/windowframe.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/image_file.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/childwindow.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace platform;

constexpr ColorRef kClient = 0xFF0000; // blue

LResult PLATFORM_CALLBACK fillingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT)
        return defWindowProc(hwnd, message, wParam, lParam);
    PaintInfo paint = beginPaint(hwnd);
    GdiHandle brush = createSolidBrush(kClient);
    fillRect(reinterpret_cast<DcHandle>(paint.dc), {0, 0, 1000, 1000}, brush);
    deleteObject(brush);
    endPaint(hwnd, paint);
    return 0;
}

Hwnd window(std::uint32_t style, const char* title) {
    static const bool registered = registerClass(WindowClass{"FramedWindow", fillingProc, 0, 0}) != 0;
    (void)registered;
    Hwnd made = createWindowEx(0, "FramedWindow", title, style | WS_VISIBLE, 10, 10, 200, 90, 0);
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
    return made;
}

std::shared_ptr<Surface> picture(Hwnd window) {
    auto path = std::filesystem::temp_directory_path() /
                ("arcus_windowframe_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    auto written = screenshotWholeWindow(window, path);
    EXPECT_FALSE(written.isError()) << (written.isError() ? written.error().message() : "");
    GdiHandle bitmap = loadImageFile(path);
    auto surface = bitmapSurface(bitmap);
    deleteObject(bitmap);
    std::filesystem::remove(path);
    return surface;
}

TEST(WindowFrame, TheCaptionAndFrameSurroundTheClientArea) {
    struct Case {
        bool active;
        int caption;     // its colour at the left end
        int captionText; // the title's colour
    };
    for (Case c : {Case{true, COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT},
                   Case{false, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT}}) {
        SCOPED_TRACE(c.active ? "active" : "inactive");
        Hwnd framed = window(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Framed");
        Hwnd other = window(WS_POPUP, "");
        setActiveWindow(c.active ? framed : other);
        auto shot = picture(framed);
        ASSERT_NE(shot, nullptr);
        // The dialog frame is 3 pixels wide, the caption 18 pixels tall.
        EXPECT_EQ(shot->width(), 200);
        EXPECT_EQ(shot->height(), 90);
        EXPECT_EQ(shot->pixel(0, 0), getSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(shot->pixel(199, 89), getSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(shot->pixel(3, 21), kClient);
        EXPECT_EQ(shot->pixel(196, 86), kClient);
        EXPECT_NE(shot->pixel(3, 20), kClient) << "a line of the face above the client area";
        EXPECT_EQ(shot->pixel(3, 10), getSysColor(c.caption));
        // Close at the right; maximise, which the style does not offer, greyed beside minimise.
        Rect close{179, 5, 195, 19}, maximise{161, 5, 177, 19};
        EXPECT_EQ(shot->pixel(close.left + 5, close.top + 4), getSysColor(COLOR_BTNTEXT));
        EXPECT_EQ(shot->pixel(maximise.left + 5, maximise.top + 2), getSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(shot->pixel(maximise.left - 16 + 6, maximise.top + 9), getSysColor(COLOR_BTNTEXT));
        int titlePixels = 0;
        for (int x = 3; x < 60; ++x)
            for (int y = 4; y < 20; ++y)
                titlePixels += shot->pixel(x, y) == getSysColor(c.captionText);
        EXPECT_GT(titlePixels, 20) << "the title is written";
        destroyWindow(other);
        destroyWindow(framed);
    }
}

TEST(WindowFrame, ABorderAloneIsOneLineAndNoCaption) {
    Hwnd bordered = window(WS_POPUP | WS_BORDER, "Bordered");
    auto shot = picture(bordered);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixel(0, 0), getSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(shot->pixel(1, 1), kClient);
    EXPECT_EQ(shot->pixel(198, 88), kClient);
    destroyWindow(bordered);
}

} // namespace
