// The dialog's window procedure driving the control tree: injected input pumped through the
// dialog's own window, dispatch order, enablement, capture, focus and Tab order.

#include "kzdialogfixture.h"

using namespace kztest;

namespace {

// The two rectangles share x 30 to 59 and y 20 to 49, so the point 40,30 lies in both. Hit testing
// and painting must treat the siblings in opposite ways there: the first added receives the click,
// while the last added supplies the visible pixel.
TEST_F(DialogTest, OverlappingSiblingsTheFirstAddedGetsTheClickTheLastAddedPaintsOnTop) {
    TestControl* first = add(dialog.get(), "first", {10, 10, 50, 40});
    TestControl* second = add(dialog.get(), "second", {30, 20, 50, 40});
    first->paintColour = 5;  // 0, 0, 128
    second->paintColour = 1; // white
    show();
    // Showing the dialog may log events of its own, such as focus changes. They are dropped here
    // so that the comparison covers the click alone.
    log.clear();

    click(40, 30);
    EXPECT_EQ(log, (EventLog{"first:down 40,30", "first:up 40,30"}));

    auto surface = windowSurface(dialog->window());
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->pixel(40, 30), rgb(255, 255, 255)) << "overlap shows the later sibling";
    EXPECT_EQ(surface->pixel(15, 15), rgb(0, 0, 128));
    EXPECT_EQ(surface->pixel(150, 100), rgb(192, 192, 192)) << "erased in the face colour";
}

// Child rectangles are in dialog coordinates, not relative to the parent: the click at 25,25 hits
// `inner` at 20,20, and both controls log the same unshifted point. Each declines, so the down
// event climbs from inner to group, and the up event makes the same climb separately.
TEST_F(DialogTest, AnUnhandledEventFallsBackFromTheChildToItsParentAndThenTheRoot) {
    TestControl* group = add(dialog.get(), "group", {10, 10, 100, 80});
    TestControl* inner = add(group, "inner", {20, 20, 30, 30});
    inner->handles = false;
    group->handles = false;
    show();
    log.clear();

    click(25, 25);
    EXPECT_EQ(log, (EventLog{"inner:down 25,25", "group:down 25,25", "inner:up 25,25", "group:up 25,25"}));
}

TEST_F(DialogTest, ADisabledOrHiddenGroupSilencesItsChildren) {
    TestControl* group = add(dialog.get(), "group", {10, 10, 100, 80});
    TestControl* inner = add(group, "inner", {20, 20, 30, 30});
    // The focus sits elsewhere and declines, so keys travel the whole tree.
    TestControl* focus = add(dialog.get(), "focus", {150, 10, 10, 10}, true);
    focus->handles = false;
    group->handles = false;
    show();
    dialog->setFocus(focus);

    // Key-down carries the toolkit's code (0 for the left arrow) while key-up carries the virtual
    // key itself, 37. That is why one key press gives two different numbers.
    struct {
        bool enabled, visible;
        EventLog heard;
    } cases[] = {
        {true, true, {"inner:down 25,25", "inner:up 25,25", "inner:keydown 0", "inner:keyup 37"}},
        {false, true, {}},
        {true, false, {}},
    };
    for (const auto& c : cases) {
        // Both flags are set in each round, so the hidden case does not inherit the disabled state
        // of the case before it.
        group->setEnabled(c.enabled);
        group->setVisible(c.visible);
        EXPECT_EQ(inner->isEffectivelyEnabled(), c.enabled);
        EXPECT_EQ(inner->isEffectivelyVisible(), c.visible);
        // The group's state must not be written into the child. If it were, enabling or showing
        // the group again could not bring back what the child had set for itself.
        EXPECT_TRUE(inner->isEnabled() && inner->isVisible()) << "own flags stay set";
        log.clear();
        click(25, 25);
        pressKey(VK_LEFT);
        pump();
        EventLog heard;
        for (const std::string& entry : log) {
            // Matches the prefix, since rfind starting at 0 can find it at the start only. The
            // group and the focus control log their own entries, which are not the point here.
            if (entry.rfind("inner:", 0) == 0)
                heard.push_back(entry);
        }
        EXPECT_EQ(heard, c.heard) << c.enabled << c.visible;
    }
}

// Capture steers mouse input to one control wherever the pointer is, but that control's own
// children are still tried first. The last move, at 13,13, therefore goes to `inside`, whose
// rectangle spans 12 to 16, while the move over `other` stays with the holder.
TEST_F(DialogTest, TheCapturedControlHearsTheMouseOutsideEveryControl) {
    TestControl* holder = add(dialog.get(), "holder", {10, 10, 20, 20});
    TestControl* inside = add(holder, "inside", {12, 12, 5, 5});
    add(dialog.get(), "other", {100, 10, 20, 20});
    show();
    ASSERT_TRUE(holder->setCapture(holder)) << "forwarded to the root";
    EXPECT_EQ(dialog->getCapture(), holder);
    EXPECT_EQ(inside->getCapture(), holder);
    // The unqualified call asks the window system. The toolkit's capture must be backed by a
    // capture of the dialog's window, or moves outside that window would not be delivered to it.
    EXPECT_EQ(getCapture(), dialog->window());
    // The refused request leaves the first capture in place, as the moves that follow show.
    EXPECT_FALSE(dialog->setCapture(inside)) << "one capture at a time";
    log.clear();

    injectMouseMove(dialog->window(), 150, 100);
    injectMouseMove(dialog->window(), 105, 15); // over "other"
    injectMouseMove(dialog->window(), 13, 13);  // over the captured control's child
    // One pump follows three injected moves, and the log has all three, so moves waiting in the
    // queue are not merged into the last.
    pump();
    EXPECT_EQ(log, (EventLog{"holder:move 150,100", "holder:move 105,15", "inside:move 13,13"}));

    dialog->releaseCapture(inside); // not the captured one: nothing happens
    EXPECT_EQ(dialog->getCapture(), holder);
    // Null releases whichever control holds the capture, and the window's own capture must go with
    // it.
    holder->releaseCapture(nullptr);
    EXPECT_EQ(dialog->getCapture(), nullptr);
    EXPECT_EQ(getCapture(), 0u);
}

// The focused control is asked first. When it declines, the search from the root meets `a` before
// `b`, and `a` handles the key, so b appears once per event in the log. The numbers differ because
// key-down passes the mapped code 6 and key-up the virtual key 36.
TEST_F(DialogTest, KeysGoToTheFocusedSubtreeFirstThenTheWholeTree) {
    TestControl* a = add(dialog.get(), "a", {10, 10, 20, 20}, true);
    TestControl* b = add(dialog.get(), "b", {40, 10, 20, 20}, true);
    show();
    dialog->setFocus(b);
    b->handles = false;
    log.clear();

    pressKey(VK_HOME);
    pump();
    // b declines; the whole tree is asked from the root, b included again.
    EXPECT_EQ(log, (EventLog{"b:keydown 6", "a:keydown 6", "b:keyup 36", "a:keyup 36"}));
    (void)a;
}

// Pairs a virtual key with the code a control should receive for it in its key-down event.
struct KeyCase {
    uint32_t virtualKey;
    int32_t key; // -1: not passed on as key-down
};

TEST_F(DialogTest, VirtualKeysMapToTheToolkitsKeyCodes) {
    TestControl* target = add(dialog.get(), "t", {10, 10, 20, 20}, true);
    show();
    dialog->setFocus(target);
    const KeyCase cases[] = {{VK_LEFT, 0},   {VK_RIGHT, 1}, {VK_UP, 2},      {VK_DOWN, 3},
                             {VK_PRIOR, 4},  {VK_NEXT, 5},  {VK_HOME, 6},    {VK_END, 7},
                             {VK_DELETE, 8}, {VK_BACK, 9},  {VK_RETURN, -1}, {VK_F1, -1}};
    for (const KeyCase& c : cases) {
        // Also drops the key-up logged at the end of the previous round.
        log.clear();
        injectKey(c.virtualKey, true);
        pump();
        EventLog keyDowns;
        // Keeps key-downs apart from other entries, so a key that maps to nothing, such as
        // VK_RETURN or VK_F1, is judged by the absence of a key-down and not by an empty log.
        for (const std::string& entry : log) {
            if (entry.rfind("t:keydown", 0) == 0)
                keyDowns.push_back(entry);
        }
        if (c.key < 0)
            EXPECT_EQ(keyDowns, EventLog{}) << c.virtualKey;
        else
            EXPECT_EQ(keyDowns, EventLog{"t:keydown " + std::to_string(c.key)}) << c.virtualKey;
        injectKey(c.virtualKey, false);
        pump();
    }
}

// Sets up a tab order that mixes three reachable controls with three that must be passed over,
// each for a different reason: not focusable, disabled, or inside a hidden parent.
class TabOrderTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Tab order: a, skipped (cannot focus), b, disabled, c inside a hidden group, last.
        a = add(dialog.get(), "a", {10, 10, 10, 10}, true);
        auto* skipped = add(dialog.get(), "skipped", {30, 10, 10, 10});
        // Being a tab stop gives the control a place in the order but does not make it able to
        // take the focus, so Tab has to check both.
        skipped->setTabStop(true);
        b = add(dialog.get(), "b", {50, 10, 10, 10}, true);
        add(dialog.get(), "disabled", {70, 10, 10, 10}, true)->setEnabled(false);
        TestControl* hidden = add(dialog.get(), "hidden", {10, 50, 60, 30});
        add(hidden, "c", {12, 52, 10, 10}, true);
        hidden->setVisible(false);
        last = add(dialog.get(), "last", {90, 10, 10, 10}, true);
        // Must come after the controls are added and the group is hidden, because show() settles
        // the tab order and the first focus.
        show();
    }

    TestControl* a = nullptr;
    TestControl* b = nullptr;
    TestControl* last = nullptr;
};

// Controls that cannot take the focus still use up a number: skipped has 1, disabled 3 and c 4,
// which puts b at 2 and last at 5. Tab must step over those gaps instead of stopping at them.
TEST_F(TabOrderTest, TabWrapsBothWaysAndSkipsWhatCannotTakeTheFocus) {
    EXPECT_EQ(a->tabIndex(), 0);
    EXPECT_EQ(b->tabIndex(), 2);
    EXPECT_EQ(last->tabIndex(), 5);

    dialog->setFocus(a);
    const struct {
        bool backward;
        KzControl* expected;
    } steps[] = {{false, b}, {false, last}, {false, a}, {true, last}, {true, b}, {true, a}, {true, last}};
    // Starting from a, Tab goes to b, last and round to a. Shift+Tab then wraps from a to last and
    // walks back through b to a and last again. Each step starts where the previous one ended.
    for (const auto& step : steps) {
        if (step.backward)
            chord(VK_SHIFT, VK_TAB);
        else
            pressKey(VK_TAB);
        pump();
        EXPECT_EQ(dialog->focusedControl(), step.expected);
    }
}

// Focus moves while the key goes down, so the key-up already belongs to the new control. That is
// why `last`, not `b`, logs keyup 9, where 9 is the virtual key of Tab.
TEST_F(TabOrderTest, TabIsNotDispatchedButCtrlTabIsACharacter) {
    dialog->setFocus(b);
    log.clear();
    pressKey(VK_TAB);
    pump();
    EXPECT_EQ(dialog->focusedControl(), last);
    EXPECT_EQ(log, (EventLog{"b:killfocus", "last:setfocus", "last:keyup 9"}))
        << "only the key-up of Tab is dispatched, not its character";
    log.clear();

    chord(VK_CONTROL, VK_TAB);
    pump();
    EXPECT_EQ(dialog->focusedControl(), last);
    // Looks for the one entry that matters, so the other key entries of the chord need not be
    // listed.
    EXPECT_NE(std::find(log.begin(), log.end(), "last:char 9 ctrl"), log.end());
}

// The control losing the focus is told before the one gaining it. The log is cleared before the
// null call, so the two entries also show that setFocus(nullptr) notifies nobody.
TEST_F(TabOrderTest, FocusChangesTellBothControls) {
    dialog->setFocus(a);
    log.clear();
    dialog->setFocus(nullptr);
    EXPECT_EQ(dialog->focusedControl(), a) << "null is ignored";
    dialog->setFocus(b);
    EXPECT_EQ(log, (EventLog{"a:killfocus", "b:setfocus"}));
    EXPECT_EQ(b->focusedControlIfActive(), b);
}

// The dialog keeps two answers apart. focusedControl() still remembers the holder while another
// window is active, so the focus can be restored; focusedControlIfActive() gives null meanwhile.
// The capture is not remembered: the control is told through cancelmode and both the toolkit's and
// the system's capture end.
TEST_F(DialogTest, LosingActivationCancelsTheCaptureAndHidesTheFocus) {
    TestControl* holder = add(dialog.get(), "holder", {10, 10, 20, 20}, true);
    show();
    dialog->setFocus(holder);
    ASSERT_TRUE(dialog->isActive());
    EXPECT_EQ(holder->focusedControlIfActive(), holder);
    ASSERT_TRUE(dialog->setCapture(holder));
    log.clear();

    WindowClass other{"KzOtherApplication", defWindowProc, 0, 0};
    registerClass(other);
    Hwnd elsewhere = createWindowEx(0, other.name, "other", 0, 300, 300, 50, 50, 0);
    ASSERT_NE(elsewhere, 0u);
    // Showing the second window activates it, which takes the activation away from the dialog.
    showWindow(elsewhere, SW_SHOW);
    pump();

    EXPECT_FALSE(dialog->isActive());
    EXPECT_EQ(dialog->getCapture(), nullptr);
    EXPECT_EQ(getCapture(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "holder:cancelmode"), 1) << "only the first loss cancels";
    EXPECT_EQ(holder->focusedControlIfActive(), nullptr);
    EXPECT_EQ(dialog->focusedControl(), holder);
    destroyWindow(elsewhere);
}

// removeControl() hands the focus to another control before it deletes the old one, and the
// removed control gets no killfocus. The pointer `going` dangles after the call and may serve no
// further use.
TEST_F(DialogTest, RemovingTheFocusedCapturedControlMovesTheFocusAndDeletesIt) {
    TestControl* first = add(dialog.get(), "first", {10, 10, 20, 20}, true);
    TestControl* going = add(dialog.get(), "going", {40, 10, 20, 20}, true);
    show();
    dialog->setFocus(going);
    ASSERT_TRUE(dialog->setCapture(going));
    log.clear();

    dialog->removeControl(going);
    EXPECT_EQ(dialog->focusedControl(), first);
    EXPECT_EQ(dialog->getCapture(), nullptr);
    EXPECT_EQ(log, (EventLog{"first:setfocus", "going:deleted"}));
    EXPECT_EQ(dialog->childCount(), 1);
}

// There is no other control to move to here, so the focus becomes null instead of pointing at a
// deleted object.
TEST_F(DialogTest, DestroyingTheFocusedControlForgetsIt) {
    TestControl* going = add(dialog.get(), "going", {40, 10, 20, 20}, true);
    show();
    dialog->setFocus(going);
    going->destroy();
    EXPECT_EQ(dialog->focusedControl(), nullptr);
    EXPECT_EQ(dialog->childCount(), 0);
    EXPECT_EQ(log.back(), "going:deleted");
}

// Destroying a control takes its whole subtree with it, so the capture must be checked against all
// descendants and not just the control itself. A capture held by the sibling `other` must survive.
TEST_F(DialogTest, DestroyingAControlReleasesACaptureHeldAnywhereBelowIt) {
    const struct {
        const char* holder;
        bool released;
    } cases[] = {{"group", true}, {"child", true}, {"grandchild", true}, {"other", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        TestControl* group = add(dialog.get(), "group", {10, 10, 100, 80});
        TestControl* child = add(group, "child", {20, 20, 60, 60});
        TestControl* grandchild = add(child, "grandchild", {30, 30, 20, 20});
        TestControl* other = add(dialog.get(), "other", {150, 10, 20, 20});
        show();
        // A std::string makes the comparisons below compare text; on the const char* they would
        // compare addresses.
        std::string holder = c.holder;
        TestControl* captured = holder == "group"        ? group
                                : holder == "child"      ? child
                                : holder == "grandchild" ? grandchild
                                                         : other;
        ASSERT_TRUE(captured->setCapture(captured));
        log.clear();

        group->destroy();
        // Deletion is reported from the top down: the parent logs before its child, and the child
        // before the grandchild.
        EXPECT_EQ(log, (EventLog{"group:deleted", "child:deleted", "grandchild:deleted"}));
        EXPECT_EQ(dialog->getCapture(), c.released ? nullptr : other);
        EXPECT_EQ(getCapture() != 0, !c.released);
        log.clear();
        // The point lies in `other`, which spans x 150 to 169 and y 10 to 29. A capture still held
        // for a deleted control would keep this click from arriving.
        click(155, 15);
        EXPECT_EQ(log, (EventLog{"other:down 155,15", "other:up 155,15"}))
            << "later clicks are not swallowed";
        // Frees the capture in the round where `other` holds it. Destroying `other` afterwards
        // leaves an empty tree for the next round.
        dialog->releaseCapture(nullptr);
        other->destroy();
    }
}

// The value is posted from two levels down and is queued, so it reaches the dialog's list once the
// messages are pumped.
TEST_F(DialogTest, PostedValuesReachTheRootsOnPosted) {
    TestControl* deep = add(add(dialog.get(), "group", {0, 0, 50, 50}), "deep", {1, 1, 5, 5});
    dialog->endOnPost = false;
    deep->postToRoot(1234);
    pump();
    EXPECT_EQ(dialog->posted, std::vector<intptr_t>{1234});
}

// Kinds 7 to 10 repeat the four sizing shapes of 3 to 6, so 3 and 7 both show IDC_SIZENWSE.
// cursor() returns the kind that was set, which keeps such pairs distinct, and kind 0 means no
// cursor.
TEST_F(DialogTest, CursorKinds) {
    const struct {
        int32_t kind;
        Hcursor cursor;
    } cases[] = {{0, 0},          {1, IDC_ARROW},    {2, IDC_WAIT},   {3, IDC_SIZENWSE},
                 {4, IDC_SIZENS}, {5, IDC_SIZENESW}, {6, IDC_SIZEWE}, {7, IDC_SIZENWSE},
                 {8, IDC_SIZENS}, {9, IDC_SIZENESW}, {10, IDC_SIZEWE}};
    for (const auto& c : cases) {
        dialog->setCursor(c.kind);
        EXPECT_EQ(getCursor(), loadCursor(c.cursor)) << c.kind;
        EXPECT_EQ(dialog->cursor(), c.kind);
    }
    // The valid range is 0 to 10. A value just beyond either end leaves both the stored kind and
    // the shown cursor at 10.
    dialog->setCursor(11);
    dialog->setCursor(-1);
    EXPECT_EQ(dialog->cursor(), 10) << "other values change nothing";
    EXPECT_EQ(getCursor(), loadCursor(IDC_SIZEWE));
}

} // namespace
