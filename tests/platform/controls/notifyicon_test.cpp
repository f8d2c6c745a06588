// The notification area's rules: an icon is added once, changed and deleted only while it is
// there, records of a size the shell does not know are refused, and a click reaches the owner as
// its callback message with the press and the release.

#include "platform/shell/notifyicon.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace platform;

std::vector<std::pair<WParam, LParam>> g_callbacks;

LResult PLATFORM_CALLBACK ownerProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_USER + 244)
        g_callbacks.push_back({wParam, lParam});
    return defWindowProc(hwnd, message, wParam, lParam);
}

NOTIFYICONDATAA iconOf(Hwnd owner, const char* tip) {
    NOTIFYICONDATAA data;
    data.hWnd = owner;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP | NIF_ICON;
    data.uCallbackMessage = WM_USER + 244;
    data.hIcon = 128;
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
}

TEST(NotifyIcon, AddChangeClickAndDeleteFollowTheShellsRules) {
    arcus_test::TempMachine machine;
    registerClass(WindowClass{"IconOwner", ownerProc, 0, 0});
    Hwnd owner = createWindowEx(0, "IconOwner", "", WS_POPUP, 0, 0, 10, 10, 0);
    NOTIFYICONDATAA data = iconOf(owner, "ARCUS 12 USB");
    NOTIFYICONDATAA wrongSize = data;
    wrongSize.cbSize = 100;
    EXPECT_FALSE(shellNotifyIcon(NIM_ADD, wrongSize));
    EXPECT_FALSE(shellNotifyIcon(NIM_MODIFY, data));
    ASSERT_TRUE(shellNotifyIcon(NIM_ADD, data));
    EXPECT_FALSE(shellNotifyIcon(NIM_ADD, data));
    NOTIFYICONDATAA tip = iconOf(owner, "Hidden");
    tip.uFlags = NIF_TIP;
    EXPECT_TRUE(shellNotifyIcon(NIM_MODIFY, tip));
    std::vector<NotifyIconInfo> icons = notifyIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, "Hidden");
    EXPECT_EQ(icons[0].icon, 128u);
    g_callbacks.clear();
    ASSERT_TRUE(clickNotifyIcon(icons[0].process, owner, 1, true));
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
    EXPECT_EQ(g_callbacks, (std::vector<std::pair<WParam, LParam>>{{1, WM_RBUTTONDOWN}, {1, WM_RBUTTONUP}}));
    EXPECT_TRUE(shellNotifyIcon(NIM_DELETE, data));
    EXPECT_FALSE(shellNotifyIcon(NIM_DELETE, data));
    EXPECT_TRUE(notifyIcons().empty());
    EXPECT_FALSE(clickNotifyIcon(icons[0].process, owner, 1, false));
    destroyWindow(owner);
}

} // namespace
