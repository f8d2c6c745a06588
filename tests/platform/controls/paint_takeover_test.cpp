// Painting taken over: the parent of an owner-drawn control paints it, the parent's colour answer
// fills a static, and a subclass that handles WM_PAINT replaces the control's face while the
// control keeps its behaviour. The pixels in the window's surface show who painted.

#include "platform/controls/button.h"
#include "platform/controls/ownerdraw.h"
#include "platform/controls/static.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr ColorRef kOwnerRed = rgb(200, 0, 0);
constexpr ColorRef kStaticGreen = rgb(0, 160, 0);
constexpr ColorRef kSkinBlue = rgb(0, 0, 190);

int g_clicks = 0;
WndProc g_buttonProc = nullptr;

LResult PLATFORM_CALLBACK parentProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    static GdiHandle green = createSolidBrush(kStaticGreen);
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        GdiHandle red = createSolidBrush(kOwnerRed);
        fillRect(item->hDC, item->rcItem, red);
        deleteObject(red);
        return 1;
    }
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LResult>(green);
    case WM_COMMAND:
        g_clicks += hiWord(wParam) == BN_CLICKED;
        return 0;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

LResult PLATFORM_CALLBACK skin(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT)
        return callWindowProc(g_buttonProc, hwnd, message, wParam, lParam);
    PaintInfo paint = beginPaint(hwnd);
    Rect client;
    getClientRect(hwnd, &client);
    GdiHandle blue = createSolidBrush(kSkinBlue);
    fillRect(reinterpret_cast<DcHandle>(paint.dc), client, blue);
    deleteObject(blue);
    endPaint(hwnd, paint);
    return 0;
}

void drain() {
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
}

class PaintTakeover : public ::testing::Test {
protected:
    void SetUp() override {
        registerClass(WindowClass{"TakeoverParent", parentProc, 0, 0});
        m_top = createWindowEx(0, "TakeoverParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, 0);
    }
    void TearDown() override { destroyWindow(m_top); }

    Hwnd add(const char* className, std::uint32_t style, int x) {
        return createWindowEx(0, className, "A", WS_CHILD | WS_VISIBLE | style, x, 10, 60, 30, m_top, 1,
                              nullptr);
    }
    ColorRef pixelAt(int x, int y) { return windowSurface(m_top)->pixel(x, y); }

    Hwnd m_top = 0;
};

TEST_F(PaintTakeover, TheParentAndASubclassPaintWhatTheyTookOver) {
    add(WC_BUTTON, BS_OWNERDRAW, 0);
    add(WC_STATIC, SS_LEFT, 70);
    Hwnd skinned = add(WC_BUTTON, BS_PUSHBUTTON, 140);
    add(WC_BUTTON, BS_PUSHBUTTON, 210);
    g_buttonProc = reinterpret_cast<WndProc>(
        setWindowLongPtr(skinned, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&skin)));
    drain();
    EXPECT_EQ(pixelAt(50, 35), kOwnerRed);
    EXPECT_EQ(pixelAt(125, 35), kStaticGreen);
    EXPECT_EQ(pixelAt(145, 15), kSkinBlue);
    EXPECT_EQ(pixelAt(195, 35), kSkinBlue);
    // The plain button beside it keeps the system's face.
    EXPECT_EQ(pixelAt(265, 35), getSysColor(COLOR_BTNFACE));
    // The skinned button still behaves as a button.
    g_clicks = 0;
    sendMessage(skinned, WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(5, 5));
    sendMessage(skinned, WM_LBUTTONUP, 0, makeLParam(5, 5));
    drain();
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(pixelAt(170, 25), kSkinBlue);
}

} // namespace
