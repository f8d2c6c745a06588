// Window objects: subclassing routes a window's messages through its object and Default reaches
// the procedure it had; a control's object answers what the control tells its parent before the
// parent's object does; an object made with a window takes it along; calls posted from another
// thread run on the window's thread and are dropped once the window is gone.

#include "framework/controls.h"
#include "framework/window.h"

#include "platform/controls/button.h"
#include "platform/window/input.h"
#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace fw;
using namespace platform;

namespace {

// Counts its clicks and answers its colour itself.
class OwnButton : public CButton {
public:
    // The return value decides who else hears of the click: true keeps it here, false lets it go
    // on to the parent's OnCommand. Clicks are counted in both cases.
    bool OnChildNotify(std::uint32_t message, WParam wParam, LParam, LResult* result) override {
        if (message == WM_COMMAND && hiWord(wParam) == BN_CLICKED) {
            ++clicks;
            *result = 0;
            return eatClicks;
        }
        return false;
    }
    int clicks = 0;
    bool eatClicks = false;
};

// Records the ids of the commands that reach it, which shows which clicks a control's object let
// through.
class Parent : public CWindow {
public:
    bool OnCommand(WParam wParam, LParam) override {
        commands.push_back(static_cast<int>(loWord(wParam)));
        return true;
    }
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override {
        // Default takes no arguments and works on the message being handled. The sum shows that
        // both this object and the window's former procedure had their part: 42 + 0.
        if (message == WM_USER + 7)
            return 42 + Default();
        return CWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<int> commands;
};

TEST(WindowObject, MessagesPassTheObjectAndDefaultReachesTheWindowsOwnProcedure) {
    Parent parent;
    ASSERT_TRUE(parent.Create(0, nullptr, "parent", WS_POPUP, {0, 0, 200, 100}, 0));
    EXPECT_EQ(CWindow::FromHandle(parent.GetSafeHwnd()), &parent);
    EXPECT_EQ(parent.SendMessage(WM_USER + 7), 42) << "Default: defWindowProc answers 0";
    parent.SetWindowText("new");
    EXPECT_EQ(parent.GetWindowText(), "new") << "WM_SETTEXT went on to the default";

    // Made by the system call, so no object belongs to the button yet; its id 5 is what the
    // parent's list will show.
    Hwnd raw = createWindowEx(0, WC_BUTTON, "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 20,
                              parent.GetSafeHwnd(), 5, nullptr);
    OwnButton button;
    ASSERT_TRUE(button.SubclassWindow(raw));
    // The window already has its object, so a second one is turned away and the first stays
    // attached.
    EXPECT_FALSE(OwnButton().SubclassWindow(raw)) << "one object a window";
    // Sent, not posted, so the click has been fully handled when the next line checks it.
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(parent.commands, (std::vector<int>{5})) << "the control's object let it go on";
    button.eatClicks = true;
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.clicks, 2);
    EXPECT_EQ(parent.commands.size(), 1u) << "taken by the control's object";

    // Only the tie is cut: the handle comes back and the button lives on. The click sent to it
    // below still reaches the parent, whose list grows to two.
    EXPECT_EQ(button.UnsubclassWindow(), raw);
    EXPECT_EQ(CWindow::FromHandle(raw), nullptr);
    sendMessage(raw, BM_CLICK, 0, 0);
    EXPECT_EQ(button.clicks, 2) << "no longer routed";
    EXPECT_EQ(parent.commands.size(), 2u);
}

TEST(WindowObject, AWindowMadeByTheObjectGoesWithItAndAWindowGoneFirstDetachesIt) {
    Hwnd made = 0;
    {
        CWindow window;
        ASSERT_TRUE(window.Create(0, nullptr, "", WS_POPUP, {0, 0, 10, 10}, 0));
        // Kept outside the block, since the object that knows the handle is gone when it is
        // checked.
        made = window.GetSafeHwnd();
    }
    EXPECT_FALSE(isWindow(made));

    CWindow window;
    ASSERT_TRUE(window.Create(0, nullptr, "", WS_POPUP, {0, 0, 10, 10}, 0));
    Hwnd hwnd = window.GetSafeHwnd();
    // Destroyed behind the object's back, by handle. The object must notice and let go of the
    // handle, and the handle must no longer lead to the object.
    destroyWindow(hwnd);
    EXPECT_EQ(window.GetSafeHwnd(), 0u);
    EXPECT_EQ(CWindow::FromHandle(hwnd), nullptr);
}

TEST(WindowObject, CallsPostedFromAnotherThreadRunOnTheWindowsThreadAndAreDroppedWithIt) {
    CWindow window;
    ASSERT_TRUE(window.Create(0, nullptr, "", WS_POPUP, {0, 0, 10, 10}, 0));
    // Needs no lock: the worker only posts the calls, and the list is filled on the window's own
    // thread.
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            window.PostCall([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // After the join all three calls are certainly posted, so the empty list means that they wait,
    // not that they are still to come.
    worker.join();
    EXPECT_TRUE(ranOn.empty()) << "not before the thread takes its messages";
    arcus_test::pumpWaiting();
    ASSERT_EQ(ranOn.size(), 3u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());

    // Covers both sides of the window's end: one call is already waiting when the window goes, the
    // other is posted afterwards. Neither may run.
    int late = 0;
    window.PostCall([&] { ++late; });
    window.DestroyWindow();
    window.PostCall([&] { ++late; });
    arcus_test::pumpWaiting();
    EXPECT_EQ(late, 0);
}

} // namespace
