// Child windows as controls need them: ids, z-order among siblings, window memory and subclassing,
// invalidation that reaches the children a parent covers and the parent a hidden child uncovers,
// update locks, and the mouse reaching the topmost child that does not let it through.

#include "tests/platform/window/window_test_support.h"

#include "platform/window/childwindow.h"
#include "platform/window/input.h"

namespace {

using namespace windowtest;

// The rectangle gives edges in the parent's client area, not a size: {100, 100, 120, 120} makes a
// child of 20 by 20. For a child window the menu argument of createWindowEx carries the id, hence
// the cast.
Hwnd child(Hwnd parent, int id, Rect rect, WndProc proc = loggingProc, std::uint32_t style = 0) {
    return createWindowEx(0, classFor(proc), "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                          rect.width(), rect.height(), parent, static_cast<std::uintptr_t>(id), nullptr);
}

class ChildWindows : public ::testing::Test {
protected:
    void SetUp() override {
        log().clear();
        m_top = makeWindow(loggingProc, WS_VISIBLE, 0, {0, 0, 200, 150});
        // Creating a visible window queues its first paint. It is drained and the log cleared
        // again, so that a test counts only the messages it causes itself.
        drain();
        log().clear();
    }
    void TearDown() override { destroyWindow(m_top); }
    Hwnd m_top = 0;
};

// The siblings start as a, b, c from top to bottom. Raising c gives c, a, b, and placing a after b
// gives c, b, a, which the walk through GW_CHILD and GW_HWNDNEXT then confirms.
TEST_F(ChildWindows, IdsAndSiblingsInZOrderWithNewChildrenAtTheBottom) {
    Hwnd a = child(m_top, 11, {0, 0, 10, 10});
    Hwnd b = child(m_top, 12, {0, 0, 10, 10});
    Hwnd c = child(m_top, 13, {0, 0, 10, 10});
    EXPECT_EQ(getDlgCtrlID(b), 12);
    EXPECT_EQ(getDlgCtrlID(m_top), 0);
    EXPECT_EQ(getWindow(m_top, GW_CHILD), a);
    EXPECT_EQ(getWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(getWindow(c, GW_HWNDNEXT), 0u);
    // The two flags make the call ignore the zero position and size, so only the z-order changes.
    setWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    setWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(getWindow(m_top, GW_CHILD), c);
    EXPECT_EQ(getWindow(c, GW_HWNDNEXT), b);
    EXPECT_EQ(getWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(getWindow(a, GW_HWNDPREV), b);
    setWindowLongPtr(a, GWLP_ID, 21);
    EXPECT_EQ(getDlgCtrlID(a), 21);
}

// Answers one message by itself and passes everything else to the procedure it replaced, which is
// how the log can tell the two paths apart.
LResult PLATFORM_CALLBACK countingSubclass(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_USER + 7)
        return 77;
    return callWindowProc(loggingProc, hwnd, message, wParam, lParam);
}

TEST_F(ChildWindows, ASubclassTakesMessagesAndHandsTheRestOn) {
    Hwnd c = child(m_top, 1, {0, 0, 10, 10});
    // Setting the procedure returns the one it replaces. A subclass needs that value to hand
    // messages on; here it is checked against loggingProc, which countingSubclass calls directly.
    auto previous = setWindowLongPtr(c, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&countingSubclass));
    EXPECT_EQ(previous, reinterpret_cast<std::intptr_t>(&loggingProc));
    EXPECT_EQ(sendMessage(c, WM_USER + 7, 0, 0), 77);
    sendMessage(c, WM_USER + 8, 1, 2);
    EXPECT_EQ(log().count(c, WM_USER + 8), 1);
    EXPECT_EQ(log().count(c, WM_USER + 7), 0);
    // setWindowText goes through the procedure, and the default handling keeps the text.
    setWindowText(c, "label");
    EXPECT_EQ(log().count(c, WM_SETTEXT), 1);
    char text[16];
    // The returned length leaves out the terminating null: 5 for "label".
    EXPECT_EQ(getWindowText(c, text, sizeof text), 5);
    EXPECT_STREQ(text, "label");
}

TEST_F(ChildWindows, WindowMemoryHoldsThePointersOfTheClass) {
    // The last field asks for extra bytes in each window, here room for two pointers. Offsets are
    // in bytes, so the second slot starts at sizeof(void*) and twice that is the first offset out
    // of range.
    WindowClass windowClass{"MemoryClass", loggingProc, 0, 0, 2 * static_cast<int>(sizeof(void*))};
    ASSERT_NE(registerClass(windowClass), 0);
    Hwnd w = createWindowEx(0, "MemoryClass", "", WS_CHILD, 0, 0, 5, 5, m_top);
    EXPECT_EQ(getWindowLongPtr(w, static_cast<int>(sizeof(void*))), 0);
    // The return value is the slot's previous content, and a new window's memory starts as zero.
    EXPECT_EQ(setWindowLongPtr(w, static_cast<int>(sizeof(void*)), 1234), 0);
    EXPECT_EQ(getWindowLongPtr(w, static_cast<int>(sizeof(void*))), 1234);
    // Past the end of the memory is refused.
    EXPECT_EQ(getWindowLongPtr(w, 2 * static_cast<int>(sizeof(void*))), 0);
    // Zero is also a valid stored value, so only the last error tells a refused offset from an
    // empty slot.
    EXPECT_EQ(lastError(), ERROR_INVALID_INDEX);
    // The window goes before its class, so that no window of the class is left when it is
    // unregistered.
    destroyWindow(w);
    unregisterClass("MemoryClass");
}

TEST_F(ChildWindows, InvalidatingTheParentRepaintsTheChildrenItCovers) {
    Hwnd covered = child(m_top, 1, {10, 10, 40, 40});
    Hwnd elsewhere = child(m_top, 2, {100, 100, 120, 120});
    drain();
    log().clear();
    // The area overlaps the first child, which spans 10 to 40, and ends well before the second,
    // which starts at 100.
    Rect area{0, 0, 50, 50};
    invalidateRect(m_top, &area, true);
    drain();
    EXPECT_EQ(log().count(m_top, WM_PAINT), 1);
    EXPECT_EQ(log().count(covered, WM_PAINT), 1);
    EXPECT_EQ(log().count(elsewhere, WM_PAINT), 0);
    // The parent paints before the children that lie above it.
    auto paints = log().only({WM_PAINT});
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, m_top);
}

// Two children are invalidated, one with WS_CLIPSIBLINGS and one without. Only the first passes
// the repaint on, and only to an overlapping sibling made after it: page lies inside tabs, before
// overlaps it but is older, and beside starts at x 160, past its right edge at 150.
TEST_F(ChildWindows, AChildKeepingOffItsSiblingsRepaintsThoseThatPaintOverIt) {
    Hwnd before = child(m_top, 1, {0, 0, 30, 30});
    Hwnd tabs = child(m_top, 2, {10, 10, 150, 120}, loggingProc, WS_CLIPSIBLINGS);
    Hwnd page = child(m_top, 3, {20, 40, 140, 110});
    Hwnd beside = child(m_top, 4, {160, 10, 190, 40});
    Hwnd plain = child(m_top, 5, {10, 125, 150, 145});
    Hwnd onPlain = child(m_top, 6, {20, 130, 40, 140});
    drain();
    log().clear();
    invalidateRect(tabs, nullptr, true);
    invalidateRect(plain, nullptr, true);
    drain();
    EXPECT_EQ(log().count(tabs, WM_PAINT), 1);
    EXPECT_EQ(log().count(page, WM_PAINT), 1) << "made after it, it paints over it again";
    EXPECT_EQ(log().count(before, WM_PAINT), 0) << "painted before it: covered by it as on the system";
    EXPECT_EQ(log().count(beside, WM_PAINT), 0);
    EXPECT_EQ(log().count(onPlain, WM_PAINT), 0) << "only with the style";
    auto paints = log().only({WM_PAINT});
    // At least two, because plain was invalidated as well and adds a paint of its own. The order
    // matters only for tabs, which must come before page or it would cover it.
    ASSERT_GE(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, tabs);
}

TEST_F(ChildWindows, AChildHiddenUncoversWhatItCoveredOfItsParent) {
    Hwnd c = child(m_top, 1, {10, 20, 40, 60});
    drain();
    log().clear();
    showWindow(c, SW_HIDE);
    // The update area has to be read before the queue is drained, since painting empties it. It is
    // exactly the rectangle the child occupied, in the parent's client coordinates.
    Rect update;
    ASSERT_TRUE(getUpdateRect(m_top, &update, false));
    EXPECT_EQ(update, (Rect{10, 20, 40, 60}));
    drain();
    EXPECT_EQ(log().count(m_top, WM_PAINT), 1);
    EXPECT_EQ(log().count(c, WM_PAINT), 0);
}

TEST_F(ChildWindows, ALockedWindowPaintsOnlyOnceUnlocked) {
    Hwnd c = child(m_top, 1, {10, 10, 40, 40});
    drain();
    log().clear();
    ASSERT_TRUE(lockWindowUpdate(m_top));
    // One window at a time can hold the lock, so a second request fails while m_top has it.
    EXPECT_FALSE(lockWindowUpdate(c));
    // The child is not locked itself but lies in the locked window, so its paint has to wait too.
    // The invalidation is kept and not lost: it shows up after the unlock.
    invalidateRect(c, nullptr, true);
    drain();
    EXPECT_EQ(log().count(c, WM_PAINT), 0);
    // Passing 0 releases the lock. The locked window is then repainted as well, though the test
    // never invalidated it.
    ASSERT_TRUE(lockWindowUpdate(0));
    drain();
    EXPECT_EQ(log().count(c, WM_PAINT), 1);
    EXPECT_EQ(log().count(m_top, WM_PAINT), 1);
}

// HTTRANSPARENT tells the hit test to go on to the window beneath, so this child never takes the
// mouse itself.
LResult PLATFORM_CALLBACK transparentProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    return loggingProc(hwnd, message, wParam, lParam);
}

TEST_F(ChildWindows, TheMouseReachesTheTopmostChildThatDoesNotLetItThrough) {
    // New children go to the bottom of the z-order, so the frame made first lies above the other
    // two and is asked first.
    Hwnd frame = child(m_top, 1, {0, 0, 100, 100}, transparentProc); // a group box
    Hwnd inside = child(m_top, 2, {20, 20, 60, 60});
    Hwnd disabled = child(m_top, 3, {70, 70, 90, 90});
    enableWindow(disabled, false);
    log().clear();
    // Points are given in the client area of m_top. The child starts at (20, 20), so (30, 35) must
    // arrive there as (10, 15).
    injectMouseButton(m_top, MouseButton::Left, true, 30, 35);
    injectMouseButton(m_top, MouseButton::Left, false, 30, 35);
    // This point lies in the frame and in the disabled child (70 to 90), but outside inside, which
    // ends at 60.
    injectMouseButton(m_top, MouseButton::Left, true, 75, 75);
    injectMouseButton(m_top, MouseButton::Left, false, 75, 75);
    drain();
    auto presses = log().only({WM_LBUTTONDOWN});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].hwnd, inside);
    EXPECT_EQ(presses[0].lParam, makeLParam(10, 15));
    // Through the group box and past the disabled child to the window below them.
    EXPECT_EQ(presses[1].hwnd, m_top);
    EXPECT_EQ(log().count(frame, WM_LBUTTONDOWN), 0);
}

} // namespace
