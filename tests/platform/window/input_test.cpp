/*
 * Checks how injected mouse and keyboard input, capture, focus, activation and the cursor turn
 * into window messages. The windows share a logging procedure; a test injects input or changes
 * state, drains the queue, and compares the filtered log with an exact list. Injected input is
 * queued, so it shows up in the log after pumping, whereas activation and focus changes within one
 * thread are logged during the call. Key and capture state outlives a single test, so it has to be
 * put back at the end.
 */
#include "platform/window/input.h"

#include "window_test_support.h"

using namespace windowtest;

namespace {

const std::set<std::uint32_t> kMouseMessages{WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                                             WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                             WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_CAPTURECHANGED};
// Character messages are included so that an unexpected one makes a comparison of key messages
// fail.
const std::set<std::uint32_t> kKeyMessages{WM_KEYDOWN,  WM_KEYUP, WM_SYSKEYDOWN,
                                           WM_SYSKEYUP, WM_CHAR,  WM_SYSCHAR};
const std::set<std::uint32_t> kFocusMessages{WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

// Packs x into the low and y into the high 16 bits, as mouse messages do. Narrowing first keeps
// the sign bits of a negative x out of y: packed(-50, 5) gives 0x0005FFCE.
LParam packed(int x, int y) {
    return static_cast<LParam>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two visible top-level windows side by side; `m_a` has a caption frame.
        m_a = makeWindow(loggingProc, WS_VISIBLE | WS_CAPTION, 0, {100, 100, 300, 300});
        m_b = makeWindow(loggingProc, WS_VISIBLE, 0, {400, 100, 600, 300});
        // Creating the windows causes messages of its own. Drain them before clearing the log, or
        // they would turn up in the test's results.
        drain();
        log().clear();
    }
    void TearDown() override {
        releaseCapture();
        // Key state isn't tied to a window, so a modifier left down by a failed test would change
        // the messages of the next one. Keys already up are skipped to avoid stray key-up
        // messages.
        for (std::uint32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
            if (getAsyncKeyState(vk) & 0x8000)
                injectKey(vk, false);
        destroyWindow(m_a);
        destroyWindow(m_b);
        drain();
    }
    Hwnd m_a = 0;
    Hwnd m_b = 0;
};

TEST_F(InputTest, MouseInputGoesToTheCaptureWindowInItsOwnCoordinates) {
    Point aClient{0, 0};
    clientToScreen(m_a, &aClient);
    EXPECT_EQ(aClient.x, 103) << "dialog frame of the caption style";
    EXPECT_EQ(aClient.y, 121);

    EXPECT_EQ(setCapture(m_a), 0u);
    EXPECT_EQ(getCapture(), m_a);
    // In a's client coordinates this is (410 - 103, 120 - 121) = (307, -1), the position expected
    // below although the input was aimed at b.
    injectMouseMove(m_b, 10, 20); // screen (410, 120)
    injectKey(VK_SHIFT, true);
    injectMouseButton(m_b, MouseButton::Left, true, 10, 20);
    injectMouseMove(m_a, -50, 5); // left of a's client area
    // Button flags describe the state after the event, so this message carries MK_SHIFT but no
    // longer MK_LBUTTON.
    injectMouseButton(m_b, MouseButton::Left, false, 10, 20);
    injectKey(VK_SHIFT, false);
    drain();
    releaseCapture();
    injectMouseMove(m_b, 1, 2);
    // The filter also lets WM_RBUTTONDOWN and WM_RBUTTONUP through, so the expected list shows
    // that this injects the double-click message alone and leaves the button down.
    injectDoubleClick(m_b, MouseButton::Right, 3, 4);
    drain();

    const std::vector<Logged> expected{
        {m_a, WM_MOUSEMOVE, 0, packed(307, -1)},
        {m_a, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, packed(307, -1)},
        {m_a, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, packed(-50, 5)},
        {m_a, WM_LBUTTONUP, MK_SHIFT, packed(307, -1)},
        {m_a, WM_CAPTURECHANGED, 0, 0},
        {m_b, WM_MOUSEMOVE, 0, packed(1, 2)},
        {m_b, WM_RBUTTONDBLCLK, MK_RBUTTON, packed(3, 4)},
    };
    EXPECT_EQ(log().only(kMouseMessages), expected);
    Point cursor;
    getCursorPos(&cursor);
    // The cursor is kept in screen coordinates: b starts at (400, 100) and has no caption frame,
    // so client (3, 4) becomes (403, 104).
    EXPECT_EQ(cursor.x, 403);
    EXPECT_EQ(cursor.y, 104);
    // Lets go of the button that the double click left pressed.
    injectMouseButton(m_b, MouseButton::Right, false, 3, 4);
    drain();
}

TEST_F(InputTest, TakingTheCaptureTellsThePreviousHolder) {
    setCapture(m_a);
    // The call returns the previous holder, and that holder is sent WM_CAPTURECHANGED with the new
    // one in lParam.
    EXPECT_EQ(setCapture(m_b), m_a);
    drain();
    EXPECT_EQ(log().only({WM_CAPTURECHANGED}),
              (std::vector<Logged>{{m_a, WM_CAPTURECHANGED, 0, static_cast<LParam>(m_b)}}));
}

TEST_F(InputTest, DisabledWindowGetsNoMouseInput) {
    enableWindow(m_b, false);
    // The injection itself reports failure, and nothing is queued for another window instead.
    EXPECT_FALSE(injectMouseMove(m_b, 1, 1));
    drain();
    EXPECT_TRUE(log().only(kMouseMessages).empty());
    EXPECT_EQ(log().only({WM_ENABLE}), (std::vector<Logged>{{m_b, WM_ENABLE, 0, 0}}));
    EXPECT_TRUE(enableWindow(m_b, true)) << "reports that it was disabled";
}

TEST_F(InputTest, KeysReachTheFocusWithSystemVariantsAndTheAltBit) {
    setFocus(m_b);
    drain();
    log().clear();
    constexpr LParam kAlt = 1 << 29;
    // A key-up has both bits set: the key was down before, and it is now being released. With Alt
    // held, releasing X therefore gives 0xE0000001, counting the repeat count of 1.
    constexpr LParam kUp = (1u << 30) | (1u << 31);
    struct Step {
        std::uint32_t vk;
        bool down;
        std::uint32_t message;
        LParam flags; // bits 29 to 31
    };
    // Key state carries over from one step to the next, so the order matters: the second Q is a
    // repeat because the first was not released, and Alt counts as an ordinary key because Ctrl is
    // still down.
    const Step steps[] = {
        {'Q', true, WM_KEYDOWN, 0},
        {'Q', true, WM_KEYDOWN, 1 << 30}, // auto-repeat: was down
        {'Q', false, WM_KEYUP, kUp},
        {VK_MENU, true, WM_SYSKEYDOWN, kAlt},
        {'X', true, WM_SYSKEYDOWN, kAlt},
        {'X', false, WM_SYSKEYUP, kAlt | kUp},
        {VK_MENU, false, WM_SYSKEYUP, kAlt | kUp},
        {VK_F10, true, WM_SYSKEYDOWN, 0},
        {VK_F10, false, WM_SYSKEYUP, kUp},
        {VK_CONTROL, true, WM_KEYDOWN, 0},
        {VK_MENU, true, WM_KEYDOWN, kAlt}, // Ctrl+Alt is not a system key
        {VK_MENU, false, WM_KEYUP, kAlt | kUp},
        {VK_CONTROL, false, WM_KEYUP, kUp},
    };
    std::vector<Logged> expected;
    for (const Step& step : steps) {
        ASSERT_TRUE(injectKey(step.vk, step.down));
        // The asynchronous state changes at injection, before any message has been taken from the
        // queue.
        EXPECT_EQ((getAsyncKeyState(step.vk) & 0x8000) != 0, step.down) << step.vk;
        expected.push_back({m_b, step.message, step.vk, 1 | step.flags});
    }
    drain();
    EXPECT_EQ(log().only(kKeyMessages), expected);
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
    setFocus(m_b);
    // The low bit is a toggle that flips with each press. Its starting value depends on earlier
    // input, so it is saved and not assumed.
    std::int16_t toggleBefore = getAsyncKeyState(VK_F8) & 1;
    injectKey(VK_F8, true);
    EXPECT_TRUE(getAsyncKeyState(VK_F8) & 0x8000);
    EXPECT_FALSE(getKeyState(VK_F8) & 0x8000) << "the key-down has not been taken yet";
    Msg msg;
    // The filter takes the key-down and nothing else. Removing that message is what brings
    // getKeyState up to date.
    ASSERT_TRUE(peekMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_TRUE(getKeyState(VK_F8) & 0x8000);
    injectKey(VK_F8, false);
    drain();
    EXPECT_FALSE(getKeyState(VK_F8) & 0x8000);
    EXPECT_NE(getKeyState(VK_F8) & 1, toggleBefore);
}

TEST_F(InputTest, TranslateMessageGivesCharactersBeforeLaterInput) {
    setFocus(m_a);
    struct Case {
        std::vector<std::uint32_t> held;
        std::uint32_t vk;
        std::uint32_t message; // 0: no character
        std::uint32_t character;
    };
    const Case cases[] = {
        {{}, 'A', WM_CHAR, 'a'},           {{VK_SHIFT}, 'A', WM_CHAR, 'A'},
        {{VK_SHIFT}, '1', WM_CHAR, '!'},   {{VK_CONTROL}, 'C', WM_CHAR, 3},
        {{}, VK_SPACE, WM_CHAR, ' '},      {{}, VK_TAB, WM_CHAR, '\t'},
        {{VK_MENU}, 'X', WM_SYSCHAR, 'x'}, {{}, VK_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        // Press the modifiers and drain them first, so that both the log and `order` begin with
        // the key under test.
        for (std::uint32_t vk : c.held)
            injectKey(vk, true);
        drain();
        log().clear();
        injectKey(c.vk, true);
        injectKey(c.vk, false);
        for (std::uint32_t vk : c.held)
            injectKey(vk, false);
        Msg msg;
        std::vector<std::uint32_t> order;
        // Pumped by hand to record the order of messages. The key-up and modifier releases are
        // already queued when translateMessage runs, so the character has to overtake them:
        // Shift+A gives key-down, character, key-up, key-up.
        while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            order.push_back(msg.message);
            translateMessage(msg);
            dispatchMessage(msg);
        }
        auto chars = log().only({WM_CHAR, WM_SYSCHAR});
        // An arrow key produces no character, so the order check below doesn't apply to it.
        if (c.message == 0) {
            EXPECT_TRUE(chars.empty()) << c.vk;
            continue;
        }
        ASSERT_EQ(chars.size(), 1u) << c.vk;
        EXPECT_EQ(chars[0].message, c.message) << c.vk;
        EXPECT_EQ(chars[0].wParam, c.character) << c.vk;
        // A key without modifiers gives the shortest sequence of three: key-down, character and
        // key-up.
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order[1], c.message) << "the character comes straight after its key-down";
    }
}

TEST_F(InputTest, AltF4ClosesTheWindowThroughTheDefaultProcedure) {
    setFocus(m_b);
    injectKey(VK_MENU, true);
    injectKey(VK_F8, true);
    ASSERT_TRUE(pumpUntil([] { return !log().only({WM_SYSKEYDOWN}).empty(); }));
    // Alt's own system key-down can already satisfy the wait above, so drain to be sure that F8
    // was handled before checking the window.
    drain();
    EXPECT_TRUE(isWindow(m_b)) << "Alt+F8 does not close";
    injectKey(VK_F8, false);
    injectKey(VK_F4, true);
    // The default procedure turns Alt+F4 into WM_CLOSE, which in turn destroys the window. The
    // count below makes sure that it was asked to close once.
    ASSERT_TRUE(pumpUntil([&] { return !isWindow(m_b); }));
    EXPECT_EQ(log().count(m_b, WM_CLOSE), 1);
    injectKey(VK_F4, false);
    injectKey(VK_MENU, false);
}

TEST_F(InputTest, ActivationAndFocusMessageSequences) {
    // Start with no active window, so that the first activation has no previous window to name.
    setActiveWindow(0);
    drain();
    log().clear();
    setActiveWindow(m_a); // takes the focus through the default procedure
    // Both activation messages come before the focus moves: a is deactivated naming b, b is
    // activated naming a, and then the focus messages name each other's window in wParam.
    setFocus(m_b);        // activates b first
    setActiveWindow(0);
    const std::vector<Logged> expected{
        {m_a, WM_ACTIVATE, WA_ACTIVE, 0},
        {m_a, WM_SETFOCUS, 0, 0},
        {m_a, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(m_b)},
        {m_b, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(m_a)},
        {m_a, WM_KILLFOCUS, m_b, 0},
        {m_b, WM_SETFOCUS, m_a, 0},
        {m_b, WM_ACTIVATE, WA_INACTIVE, 0},
        {m_b, WM_KILLFOCUS, 0, 0},
    };
    // No drain comes before this check, because these messages are sent during the calls and not
    // queued.
    EXPECT_EQ(log().only(kFocusMessages), expected);
    EXPECT_EQ(getFocus(), 0u);
    EXPECT_EQ(getActiveWindow(), 0u);
}

TEST_F(InputTest, HidingTheActiveOwnedWindowActivatesItsOwner) {
    // Without WS_CHILD the last argument makes m_a the owner, not the parent. Being created
    // visible also activates the new window.
    Hwnd owned = makeWindow(loggingProc, WS_VISIBLE, m_a);
    EXPECT_EQ(getOwner(owned), m_a);
    EXPECT_EQ(getActiveWindow(), owned);
    EXPECT_EQ(getForegroundWindow(), owned);
    showWindow(owned, SW_HIDE);
    // Activation falls back to the owner, and the focus goes with it.
    EXPECT_EQ(getActiveWindow(), m_a);
    EXPECT_EQ(getFocus(), m_a);
    destroyWindow(owned);
}

TEST_F(InputTest, ForegroundMovingToAnotherThreadDeactivatesThisOne) {
    setActiveWindow(m_a);
    drain();
    log().clear();
    WindowThread other(loggingProc);
    ASSERT_TRUE(setForegroundWindow(other.hwnd()));
    EXPECT_EQ(getForegroundWindow(), other.hwnd());
    // The active window is kept per thread, so this thread has none while the foreground window
    // belongs to the other.
    EXPECT_EQ(getActiveWindow(), 0u);
    // Wait until the other window has the focus before taking the foreground back, so that its
    // activation sequence is complete in the log.
    ASSERT_TRUE(pumpUntil([&] { return log().count(other.hwnd(), WM_SETFOCUS) == 1; }));

    ASSERT_TRUE(setForegroundWindow(m_a));
    ASSERT_TRUE(pumpUntil([&] { return log().count(other.hwnd(), WM_KILLFOCUS) == 1; }));
    // lParam names the other window only when it belongs to the same thread.
    const std::vector<Logged> expected{
        {m_a, WM_ACTIVATE, WA_INACTIVE, 0},
        {m_a, WM_KILLFOCUS, 0, 0},
        {other.hwnd(), WM_ACTIVATE, WA_ACTIVE, 0},
        {other.hwnd(), WM_SETFOCUS, 0, 0},
        {other.hwnd(), WM_ACTIVATE, WA_INACTIVE, 0},
        {other.hwnd(), WM_KILLFOCUS, 0, 0},
        {m_a, WM_ACTIVATE, WA_ACTIVE, 0},
        {m_a, WM_SETFOCUS, 0, 0},
    };
    auto got = log().only(kFocusMessages);
    // The two threads' messages interleave freely once both run; compare each thread's own order.
    auto ofWindow = [](const std::vector<Logged>& entries, Hwnd hwnd) {
        std::vector<Logged> result;
        for (const Logged& entry : entries)
            if (entry.hwnd == hwnd)
                result.push_back(entry);
        return result;
    };
    EXPECT_EQ(ofWindow(got, m_a), ofWindow(expected, m_a));
    EXPECT_EQ(ofWindow(got, other.hwnd()), ofWindow(expected, other.hwnd()));
    EXPECT_EQ(getActiveWindow(), m_a);
}

TEST_F(InputTest, CursorKinds) {
    const Hcursor kinds[] = {IDC_ARROW, IDC_WAIT, IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
    Hcursor previous = setCursor(loadCursor(IDC_ARROW));
    for (Hcursor kind : kinds) {
        // setCursor must return the cursor it replaces, and loading a standard cursor must give
        // its identifier back as the handle.
        Hcursor before = getCursor();
        EXPECT_EQ(setCursor(loadCursor(kind)), before);
        EXPECT_EQ(getCursor(), kind);
    }
    EXPECT_EQ(loadCursor(12345), 0u);
    setCursor(previous);
}

TEST_F(InputTest, MouseInputOutsideACaptureAsksForTheCursor) {
    // The class brings its own cursor, different from the arrow set below, so the change made by
    // the default procedure can be seen.
    ASSERT_NE(registerClass(WindowClass{"WaitCursorClass", loggingProc, 0, IDC_WAIT}), 0);
    Hwnd busy = createWindowEx(0, "WaitCursorClass", "", WS_VISIBLE, 0, 0, 50, 50, 0);
    setCursor(IDC_ARROW);
    drain();
    log().clear();
    injectMouseMove(busy, 5, 5);
    drain();
    // The cursor question comes before the move itself. Its lParam holds the hit-test result in
    // the low half and the mouse message in the high half.
    EXPECT_EQ(
        log().only({WM_SETCURSOR, WM_MOUSEMOVE}),
        (std::vector<Logged>{{busy, WM_SETCURSOR, busy, static_cast<LParam>(HTCLIENT | (WM_MOUSEMOVE << 16))},
                             {busy, WM_MOUSEMOVE, 0, packed(5, 5)}}));
    EXPECT_EQ(getCursor(), IDC_WAIT) << "the class cursor, applied by the default procedure";

    setCapture(busy);
    log().clear();
    injectMouseMove(busy, 6, 6);
    drain();
    EXPECT_TRUE(log().only({WM_SETCURSOR}).empty()) << "the capture holder keeps the cursor it set";
    // The order matters: the window must be gone before its class can be unregistered.
    releaseCapture();
    destroyWindow(busy);
    EXPECT_TRUE(unregisterClass("WaitCursorClass"));
}

TEST_F(InputTest, StateFunctionsRefuseOtherThreadsWindows) {
    WindowThread other(loggingProc);
    // Focus, capture and activation belong to the thread that owns the window, so these calls
    // return 0 and change nothing.
    EXPECT_EQ(setFocus(other.hwnd()), 0u);
    EXPECT_EQ(lastError(), ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_EQ(setCapture(other.hwnd()), 0u);
    EXPECT_EQ(setActiveWindow(other.hwnd()), 0u);
    // Destroying another thread's window is refused as well, but with a different error from the
    // one setFocus gives.
    EXPECT_FALSE(destroyWindow(other.hwnd()));
    EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
}

} // namespace
