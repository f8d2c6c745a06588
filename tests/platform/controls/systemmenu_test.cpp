// Menus beyond the popup's own items: a window's system menu holds what its style offers and opens
// with Alt+Space, its choice arriving as a system command; an item's own bitmaps take its check
// column; a right-aligned menu ends at the point; the system's caption bitmaps.

#include "platform/menu/menu.h"

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/childwindow.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

std::vector<WParam> g_commands;

LResult PLATFORM_CALLBACK ownerProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU) {
        g_commands.push_back(wParam);
        return 0;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

Hwnd owner(std::uint32_t style) {
    static const bool registered = registerClass(WindowClass{"SystemMenuOwner", ownerProc, 0, 0}) != 0;
    (void)registered;
    return createWindowEx(0, "SystemMenuOwner", "", style | WS_VISIBLE, 10, 10, 200, 100, 0);
}

void drain() {
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        translateMessage(msg);
        dispatchMessage(msg);
    }
}

void PLATFORM_CALLBACK pickMinimize(Hwnd, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    killTimer(0, id);
    Hwnd popup = getCapture();
    Hmenu menu = menuOfPopup(popup);
    EXPECT_NE(menu, 0u) << "the system menu is open";
    postMessage(popup, WM_COMMAND, SC_MINIMIZE, 0);
}

TEST(SystemMenu, HoldsWhatTheStyleOffersAndAltSpaceOpensIt) {
    Hwnd window = owner(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    Hmenu menu = getSystemMenu(window, false);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(getSystemMenu(window, false), menu) << "one a window";
    EXPECT_EQ(getMenuItemCount(menu), 7);
    EXPECT_EQ(getMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(getMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(getMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_NE(getMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_DEFAULT, 0u);

    g_commands.clear();
    setTimer(0, 0, 20, &pickMinimize);
    injectKey(VK_MENU, true);
    injectKey(VK_SPACE, true);
    injectKey(VK_SPACE, false);
    injectKey(VK_MENU, false);
    drain();
    drain();
    EXPECT_EQ(g_commands, (std::vector<WParam>{SC_MINIMIZE}));
    EXPECT_EQ(getSystemMenu(window, true), 0u);
    destroyWindow(window);
    EXPECT_EQ(getSystemMenu(window, false), 0u);

    // A dialog frame: moved and closed only, whatever the style says.
    Hwnd dialog =
        createWindowEx(WS_EX_DLGMODALFRAME, "SystemMenuOwner", "",
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 10, 10, 200, 100, 0);
    Hmenu frame = getSystemMenu(dialog, false);
    EXPECT_EQ(getMenuItemCount(frame), 3);
    EXPECT_EQ(getMenuItemID(frame, 0), SC_MOVE);
    EXPECT_EQ(getMenuItemID(frame, 2), SC_CLOSE);
    destroyWindow(dialog);
}

void PLATFORM_CALLBACK shoot(Hwnd, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    killTimer(0, id);
    Hwnd popup = getCapture();
    Rect r;
    getWindowRect(popup, &r);
    EXPECT_EQ(r.right, 150) << "right-aligned at the point";
    // The item's unchecked bitmap, a grey face, in the check column.
    EXPECT_EQ(windowSurface(popup)->pixel(10, 10), rgb(0xC0, 0xC0, 0xC0));
    endMenu();
}

TEST(PopupMenu, ItemBitmapsTakeTheCheckColumnAndTheMenuAlignsRight) {
    Hwnd window = owner(WS_POPUP);
    GdiHandle reduce = loadBitmap(0, OBM_REDUCE);
    BitmapInfo info;
    ASSERT_TRUE(getObject(reduce, info));
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 14);
    EXPECT_EQ(loadBitmap(0, 1234), nullptr);
    EXPECT_EQ(loadBitmap(7, OBM_REDUCE), nullptr) << "a program's own, not the system's";
    Hmenu menu = createPopupMenu();
    appendMenu(menu, MF_STRING, 1, "&Hide");
    EXPECT_TRUE(setMenuItemBitmaps(menu, 1, MF_BYCOMMAND, reduce, reduce));
    EXPECT_FALSE(setMenuItemBitmaps(menu, 2, MF_BYCOMMAND, reduce, reduce));
    setTimer(0, 0, 30, &shoot);
    EXPECT_EQ(trackPopupMenu(menu, TPM_RIGHTALIGN | TPM_RETURNCMD, 150, 40, window), 0);
    destroyMenu(menu);
    deleteObject(reduce);
    destroyWindow(window);
}

} // namespace
