// The status bar: parts by their right edges with their texts and edges, and its place along its
// parent's foot unless told otherwise.

#include "platform/controls/statusbar.h"

#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(StatusBar, PartsHoldTheirTextsAndEdges) {
    Hwnd top = createWindowEx(0, STATUSCLASSNAMEA, "", WS_POPUP, 0, 0, 300, 200, 0);
    Hwnd bar = createWindowEx(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN, 5, 100, 290,
                              22, top, 1, nullptr);
    const int edges[3] = {100, 200, -1};
    EXPECT_EQ(sendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LParam>(edges)), 1);
    EXPECT_EQ(sendMessage(bar, SB_SETPARTS, 0, reinterpret_cast<LParam>(edges)), 0);
    int read[3] = {};
    EXPECT_EQ(sendMessage(bar, SB_GETPARTS, 3, reinterpret_cast<LParam>(read)), 3);
    EXPECT_EQ(read[1], 200);
    EXPECT_EQ(sendMessage(bar, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LParam>("Mode 5")), 1);
    EXPECT_EQ(sendMessage(bar, SB_SETTEXTA, 7, reinterpret_cast<LParam>("none")), 0);
    char text[16] = {};
    auto answer =
        static_cast<std::uintptr_t>(sendMessage(bar, SB_GETTEXTA, 1, reinterpret_cast<LParam>(text)));
    EXPECT_STREQ(text, "Mode 5");
    EXPECT_EQ(loWord(answer), 6u);
    EXPECT_EQ(hiWord(answer), SBT_POPOUT);
    Rect last;
    ASSERT_EQ(sendMessage(bar, SB_GETRECT, 2, reinterpret_cast<LParam>(&last)), 1);
    EXPECT_EQ(last.left, 200);
    EXPECT_EQ(last.right, 290 - 2) << "the last part reaches the bar's end";
    Rect placed;
    getWindowRect(bar, &placed);
    EXPECT_EQ(placed.width(), 290) << "placed where it was made";

    Hwnd foot = createWindowEx(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 2, nullptr);
    Rect client, bottom;
    getClientRect(top, &client);
    getWindowRect(foot, &bottom);
    Point corner{bottom.left, bottom.bottom};
    screenToClient(top, &corner);
    EXPECT_EQ(bottom.width(), client.width());
    EXPECT_EQ(corner.y, client.bottom);
    destroyWindow(top);
}

} // namespace
