/*
 * Checks the life of a window from class registration through creation to destruction, along with
 * its rectangles, text, style and visibility. Tests act on windows whose procedures mostly just
 * log, then compare the getters or the shared log with expected values. The fixture drains the
 * queue and clears the log beforehand, so that counted messages belong to the running test.
 * Expected coordinates are sums of fixed frame widths, so a change to the frame sizes changes them
 * in several tests.
 */
#include "platform/window/input.h"

#include "window_test_support.h"

using namespace windowtest;

namespace {

// Filtering the log by this set keeps exact comparisons independent of other messages sent during
// creation and destruction.
const std::set<std::uint32_t> kLifeMessages{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY};

// Returning -1 from WM_CREATE makes the creation fail. Logging comes first, because the log is the
// only place where the test can find the refused window's handle.
LResult refusingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    log().add({hwnd, message, wParam, lParam});
    if (message == WM_CREATE)
        return -1;
    return defWindowProc(hwnd, message, wParam, lParam);
}

void* g_createParams = nullptr;
LResult createParamsProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    // lParam points to a CreateStruct for this message, so the cast must stay behind this check.
    // Only the pointer inside is kept, not the structure.
    if (message == WM_NCCREATE)
        g_createParams = reinterpret_cast<const CreateStruct*>(lParam)->createParams;
    return defWindowProc(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        drain();
        log().clear();
    }
};

TEST_F(WindowTest, ClassRegistrationFailures) {
    LResult (*proc)(Hwnd, std::uint32_t, WParam, LParam) = loggingProc;
    ASSERT_NE(registerClass(WindowClass{"KzTestClass", proc, CS_CLASSDC, 0}), 0);
    struct Case {
        const char* what;
        std::function<bool()> call;
        std::uint32_t error;
    };
    // Besides testing the lookup by name, this window has to stay alive during the cases: one of
    // them expects unregistering to fail while the class has windows.
    Hwnd window = createWindowEx(0, "kztestclass", "", 0, 0, 0, 1, 1, 0);
    ASSERT_NE(window, 0u) << "class names ignore letter case";
    const Case cases[] = {
        {"register again",
         [&] {
             return registerClass(WindowClass{"KZTESTCLASS", proc, 0, 0}) != 0;
         },
         ERROR_CLASS_ALREADY_EXISTS},
        {"register without name",
         [&] {
             return registerClass(WindowClass{"", proc, 0, 0}) != 0;
         },
         ERROR_INVALID_PARAMETER},
        {"unregister with windows", [] { return unregisterClass("KzTestClass"); }, ERROR_CLASS_HAS_WINDOWS},
        {"unregister unknown", [] { return unregisterClass("NoSuchClass"); }, ERROR_CLASS_DOES_NOT_EXIST},
        {"create unknown class", [] { return createWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, 0) != 0; },
         ERROR_CANNOT_FIND_WND_CLASS},
        {"child without parent",
         [] { return createWindowEx(0, "KzTestClass", "", WS_CHILD, 0, 0, 1, 1, 0) != 0; },
         ERROR_TLW_WITH_WSCHILD},
        {"stale parent",
         [] { return createWindowEx(0, "KzTestClass", "", WS_CHILD, 0, 0, 1, 1, 0x7777) != 0; },
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        // Clearing the error ties the code checked below to this call and not to an earlier one.
        setLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(lastError(), c.error) << c.what;
    }
    // The class can be unregistered only once its last window is gone. After that the name is
    // free, and registering it again succeeds.
    destroyWindow(window);
    EXPECT_TRUE(unregisterClass("KzTestClass"));
    EXPECT_NE(registerClass(WindowClass{"KzTestClass", proc, 0, 0}), 0);
    EXPECT_TRUE(unregisterClass("KzTestClass"));
}

TEST_F(WindowTest, CreationNotificationsAndRefusal) {
    int marker = 0;
    // The address of a local variable serves as the creation parameter; it must arrive unchanged
    // in the procedure.
    Hwnd hwnd = createWindowEx(0, classFor(createParamsProc), "", 0, 0, 0, 1, 1, 0, &marker);
    EXPECT_EQ(g_createParams, &marker);
    destroyWindow(hwnd);

    Hwnd refused = makeWindow(refusingProc);
    EXPECT_EQ(refused, 0u);
    auto life = log().only(kLifeMessages);
    // createParamsProc does not log, so all four entries come from the refused window: it gets its
    // destruction messages too, although makeWindow returned 0.
    ASSERT_EQ(life.size(), 4u);
    EXPECT_EQ(life[1].message, WM_CREATE);
    EXPECT_FALSE(isWindow(life[0].hwnd)) << "a refused window does not survive";
}

TEST_F(WindowTest, DestroyTakesOwnedWindowsAndChildrenInOrder) {
    Hwnd parent = makeWindow();
    Hwnd child = makeWindow(loggingProc, WS_CHILD, parent);
    Hwnd grandchild = makeWindow(loggingProc, WS_CHILD, child);
    Hwnd owned = makeWindow(loggingProc, 0, grandchild); // owned by the top-level ancestor
    EXPECT_EQ(getOwner(owned), parent);
    EXPECT_EQ(getParent(grandchild), child);
    EXPECT_TRUE(isChild(parent, grandchild));
    log().clear();

    ASSERT_TRUE(destroyWindow(parent));
    // The owned window is finished completely before the parent hears anything. WM_DESTROY then
    // runs down from parent to grandchild, while WM_NCDESTROY comes back up, so a parent gets its
    // last message after its children.
    const std::vector<Logged> expected{
        {owned, WM_DESTROY, 0, 0},   {owned, WM_NCDESTROY, 0, 0},    {parent, WM_DESTROY, 0, 0},
        {child, WM_DESTROY, 0, 0},   {grandchild, WM_DESTROY, 0, 0}, {grandchild, WM_NCDESTROY, 0, 0},
        {child, WM_NCDESTROY, 0, 0}, {parent, WM_NCDESTROY, 0, 0},
    };
    EXPECT_EQ(log().only(kLifeMessages), expected);
    for (Hwnd hwnd : {parent, child, grandchild, owned})
        EXPECT_FALSE(isWindow(hwnd));
}

// The logging procedure does nothing special for WM_CLOSE, so the destruction must come from
// defWindowProc.
TEST_F(WindowTest, CloseDestroysThroughTheDefaultProcedure) {
    Hwnd hwnd = makeWindow();
    postMessage(hwnd, WM_CLOSE, 0, 0);
    drain();
    EXPECT_FALSE(isWindow(hwnd));
    EXPECT_EQ(log().count(hwnd, WM_DESTROY), 1);
}

TEST_F(WindowTest, FramesSeparateWindowAndClientRectangles) {
    struct Case {
        std::uint32_t style;
        Rect frame; // client inset from each window edge
    };
    // With WS_CAPTION the 200 by 150 window keeps a client area of 200 - 3 - 3 = 194 by 150 - 21 -
    // 3 = 126.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {WS_POPUP, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, {1, 1, 1, 1}},
        {WS_CAPTION, {3, 21, 3, 3}},
        {WS_CAPTION | WS_THICKFRAME, {4, 22, 4, 4}},
    };
    for (const Case& c : cases) {
        Hwnd hwnd = makeWindow(loggingProc, c.style, 0, {50, 60, 250, 210});
        Rect window, client;
        ASSERT_TRUE(getWindowRect(hwnd, &window));
        ASSERT_TRUE(getClientRect(hwnd, &client));
        EXPECT_EQ(window, (Rect{50, 60, 250, 210})) << c.style;
        EXPECT_EQ(client,
                  (Rect{0, 0, 200 - c.frame.left - c.frame.right, 150 - c.frame.top - c.frame.bottom}))
            << c.style;
        // This goes the opposite way, from client to window size. The client rectangle starts at
        // 0, 0 and not at the window's screen position, so only width and height can be compared.
        Rect adjusted = client;
        adjustWindowRect(&adjusted, c.style);
        EXPECT_EQ(adjusted.width(), window.width()) << c.style;
        EXPECT_EQ(adjusted.height(), window.height()) << c.style;
        destroyWindow(hwnd);
    }
}

TEST_F(WindowTest, FittingTheClientAreaTheWayTheDialogDoes) {
    // Resize so that the client area becomes 300 x 200, using the window-minus-client difference.
    Hwnd hwnd = makeWindow(loggingProc, WS_CAPTION, 0, {0, 0, 1, 1});
    ASSERT_TRUE(setWindowPos(hwnd, 0, 40, 30, 120, 90, SWP_NOZORDER));
    Rect window, client;
    getWindowRect(hwnd, &window);
    getClientRect(hwnd, &client);
    // The caption frame takes 3 + 3 = 6 across and 21 + 3 = 24 down, so a client area of 300 by
    // 200 needs a window of 306 by 224.
    int extraX = window.width() - client.width();
    int extraY = window.height() - client.height();
    ASSERT_TRUE(moveWindow(hwnd, window.left, window.top, 300 + extraX, 200 + extraY, true));
    getClientRect(hwnd, &client);
    EXPECT_EQ(client, (Rect{0, 0, 300, 200}));
    getWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, 40);
    EXPECT_EQ(window.top, 30);

    // The size 10 by 10 must be ignored here, while the position 0, 0 takes effect.
    ASSERT_TRUE(setWindowPos(hwnd, 0, 0, 0, 10, 10, SWP_NOSIZE | SWP_NOZORDER));
    getWindowRect(hwnd, &window);
    EXPECT_EQ(window, (Rect{0, 0, 306, 224})) << "SWP_NOSIZE keeps the size";
    destroyWindow(hwnd);
}

TEST_F(WindowTest, ChildCoordinatesAreRelativeToTheParentClientArea) {
    Hwnd parent = makeWindow(loggingProc, WS_CAPTION, 0, {100, 50, 400, 350});
    Hwnd child = makeWindow(loggingProc, WS_CHILD | WS_BORDER, parent, {10, 20, 60, 70});
    Point point{0, 0};
    clientToScreen(child, &point);
    // The sum is the parent's left edge, its frame, the child's offset and the child's border, 114
    // in total; the same steps give 92 for y.
    EXPECT_EQ(point.x, 100 + 3 + 10 + 1);
    EXPECT_EQ(point.y, 50 + 21 + 20 + 1);
    // The parent's client area starts at 103, 71 on the screen, so 114, 92 becomes 11, 21: the
    // child's offset plus its border.
    screenToClient(parent, &point);
    EXPECT_EQ(point.x, 11);
    EXPECT_EQ(point.y, 21);
    Rect window;
    getWindowRect(child, &window);
    // Window rectangles are in screen coordinates even for a child and include its border, hence
    // 113 and not 114.
    EXPECT_EQ(window, (Rect{113, 91, 163, 141}));
    destroyWindow(parent);
}

TEST_F(WindowTest, TextUserDataStyleAndState) {
    Hwnd hwnd =
        createWindowEx(WS_EX_NOPARENTNOTIFY, classFor(loggingProc), "Settings", WS_DISABLED, 0, 0, 10, 10, 0);
    // Room for four characters and the terminator. The longer title is cut, and the returned
    // length leaves the terminator out.
    char buffer[5];
    EXPECT_EQ(getWindowText(hwnd, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Sett");
    setWindowText(hwnd, "Arcus");
    EXPECT_EQ(getWindowTextLength(hwnd), 5);

    int object = 0;
    // setWindowLong returns the previous value, which is 0 for a new window.
    EXPECT_EQ(setWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(&object)), 0);
    EXPECT_EQ(getWindowLong(hwnd, GWL_USERDATA), reinterpret_cast<std::intptr_t>(&object));
    EXPECT_EQ(getWindowLong(hwnd, GWL_EXSTYLE), static_cast<std::intptr_t>(WS_EX_NOPARENTNOTIFY));
    // 0 is also a legitimate value, so only the last error tells a bad index from an empty slot.
    setLastError(0);
    EXPECT_EQ(getWindowLong(hwnd, 12345), 0);
    EXPECT_EQ(lastError(), ERROR_INVALID_INDEX);

    EXPECT_FALSE(isWindowEnabled(hwnd));
    EXPECT_TRUE(getWindowLong(hwnd, GWL_STYLE) & WS_DISABLED);
    // The return value tells whether the window was disabled before the call, so the second call
    // gives false.
    EXPECT_TRUE(enableWindow(hwnd, true));
    EXPECT_FALSE(enableWindow(hwnd, true)) << "already enabled: no message";
    EXPECT_EQ(log().count(hwnd, WM_ENABLE), 1);

    // The result is the earlier visibility, not success: false on this first show, true when the
    // window is hidden below.
    EXPECT_FALSE(showWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(isWindowVisible(hwnd));
    EXPECT_TRUE(getWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE);
    Hwnd child = makeWindow(loggingProc, WS_CHILD | WS_VISIBLE, hwnd);
    EXPECT_TRUE(isWindowVisible(child));
    EXPECT_TRUE(showWindow(hwnd, SW_HIDE));
    // The child was never hidden itself; it counts as invisible because its parent is.
    EXPECT_FALSE(isWindowVisible(child)) << "visibility includes the ancestors";
    destroyWindow(hwnd);
}

TEST_F(WindowTest, WindowsOfAnEndedThreadDisappear) {
    Hwnd leftBehind = 0;
    // The thread ends without destroying its window. Joining makes the handle safe to read here
    // and ensures that the thread has ended before the checks.
    std::thread([&] { leftBehind = makeWindow(); }).join();
    EXPECT_FALSE(isWindow(leftBehind));
    EXPECT_FALSE(postMessage(leftBehind, WM_USER, 0, 0));
}

} // namespace
