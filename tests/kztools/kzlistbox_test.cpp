/*
 * Drives a list box in a real dialog with simulated mouse and keyboard input and checks the popup
 * list it opens. A click on the arrow opens the popup, which takes the capture and so sees presses
 * and keys first, until a choice, Escape, a press outside, Tab or lost activation closes it.
 * Closing gives back the capture and releases the arrow. The fixture's build() must run before
 * input is sent, as it adds the controls and shows the dialog. What reaches the dialog is
 * collected in its heard list, which the tests compare or count.
 */
#include "kztools/inc/kzarrowbutton.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzpopuplist.h"
#include "kztools/inc/kzscrollbar.h"
#include "tests/kztools/kzdialogharness.h"

#include <string>

using namespace kztest;

namespace {

// A control that records the keys nobody before it took.
class KeyProbe : public KzControl {
public:
    KeyProbe() : KzControl(0, KzRect(300, 220, 10, 10)) {}
    int32_t typeCode() const override { return KzTypeGroupBox; }
    // Returning false leaves the key untaken, so recording it does not alter what happens to it
    // afterwards.
    bool onKeyDown(int32_t key, bool, bool, bool) override {
        keys.push_back(key);
        return false;
    }
    std::vector<int32_t> keys;
};

// The list box at (10, 10, 150, 20) opens its list at (12, 30, 146, 100); rows are 13 pixels high
// from y 32, and a scroll bar takes the right 16 pixels.
constexpr int32_t kListTop = 30;
constexpr int32_t kRowHeight = 13;

class ListBoxTest : public DialogTest {
protected:
    void build(int32_t items) {
        probe = add(new KeyProbe);
        list = add(new KzListBox(KzRect(10, 10, 150, 20)));
        for (int32_t i = 0; i < items; ++i)
            list->addItem(("Item " + std::to_string(i)).c_str());
        show();
    }

    KzPopupList* popup() const { return list->popupList(); }
    // The list box covers x 10 to 159, so this point lies at its right end, on the arrow.
    void open() { click(150, 20); }
    // The rows start 2 pixels below kListTop, so the added 6 lands 4 pixels inside the row: row 2
    // gives y 62, within 58 to 70.
    int32_t rowY(int32_t row) const { return kListTop + row * kRowHeight + 6; }
    int32_t selectionChanges() const {
        int32_t count = 0;
        for (const Heard& h : dialog->heard)
            count += h.what == "selection";
        return count;
    }

    // Searches the dialog's children instead of asking the list box, because it is used after the
    // list box has been destroyed.
    bool popupInDialog() const {
        for (int32_t i = 0; i < dialog->childCount(); ++i) {
            int32_t type = dialog->child(i)->typeCode();
            if (type == KzTypePopup || type == KzTypePopupList)
                return true;
        }
        return false;
    }
    // Matches both the id and the clicked code, so other notices from the same button do not
    // count.
    int32_t clicksOn(const KzControl* button) const {
        int32_t count = 0;
        for (const Heard& h : dialog->heard)
            count += h.what == "notify" && h.id == button->id() && h.code == KzNotifyClicked;
        return count;
    }

    KeyProbe* probe = nullptr;
    KzListBox* list = nullptr;
};

TEST_F(ListBoxTest, ArrowOpensTheListAndClosingRestoresTheArrow) {
    build(3);
    open();
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(dialog->getCapture(), popup());
    // The arrow's direction is 0 while the list is open and 1 once it has closed.
    EXPECT_EQ(list->arrowButton()->direction(), 0);
    EXPECT_TRUE(list->arrowButton()->looksPressed());
    key(platform::VK_ESCAPE);
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(dialog->getCapture(), nullptr);
    EXPECT_EQ(dialog->focusedControl(), list);
    EXPECT_EQ(list->arrowButton()->direction(), 1);
    EXPECT_FALSE(list->arrowButton()->looksPressed());
    // The arrow's own presses and clicks stay with the list box.
    EXPECT_TRUE(dialog->heard.empty());
}

struct Fit {
    int32_t items;
    int32_t height;
    bool scrollBar;
};

TEST_F(ListBoxTest, ListFitsItsItems) {
    // The full height of 100 less 4 for the edges leaves 96 pixels, room for seven rows of 13, so
    // the eighth item brings the scroll bar. Seven items keep the full height, while three shrink
    // it to 3 * 13 + 4 = 43.
    const Fit fits[] = {{8, 100, true}, {7, 100, false}, {3, 3 * kRowHeight + 4, false}};
    build(0);
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.items);
        list->clearItems();
        for (int32_t i = 0; i < fit.items; ++i)
            list->addItem("x");
        open();
        ASSERT_TRUE(popup()->isOpen());
        EXPECT_EQ(popup()->rowHeight(), kRowHeight);
        EXPECT_EQ(popup()->rect().height, fit.height);
        ASSERT_EQ(popup()->scrollBar() != nullptr, fit.scrollBar);
        if (fit.scrollBar) {
            EXPECT_EQ(popup()->scrollBar()->pageSize(), 7);
            // The bar ends at x 158, the popup's own right edge (12 + 146).
            EXPECT_EQ(popup()->scrollBar()->rect(), KzRect(142, kListTop, 16, 100));
        }
        // The list must be closed before the next round, or the click meant to open it would count
        // as a press outside and close it.
        key(platform::VK_ESCAPE);
    }
}

TEST_F(ListBoxTest, ReleaseOnThePressedRowSelectsIt) {
    build(5);
    open();
    click(60, rowY(2));
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(list->selection(), 2);
    // Comparing the whole list also shows that the choice is announced once and nothing else is
    // sent.
    EXPECT_EQ(dialog->heard, (std::vector<Heard>{{"selection", list->id(), 0}}));
}

TEST_F(ListBoxTest, AClickPicksTheRowPaintedUnderIt) {
    build(8); // seven rows shown, from y 32 to 122, and a scroll bar
    // Row 0 covers y 32 to 44 and row 6 covers 110 to 122. The cases sit on these edges, where
    // being off by one pixel would choose a neighbour or nothing.
    const struct {
        const char* where;
        int32_t y;
        int32_t selection; // -1: nothing chosen
    } cases[] = {
        {"bevel above the rows", 31, -1},
        {"top of row 0", 32, 0},
        {"bottom of row 0", 44, 0},
        {"top of row 1", 45, 1},
        {"bottom of the last row shown", 122, 6},
        {"below the last row", 124, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Clears the previous case's choice, so that -1 afterwards really means nothing was
        // chosen.
        list->select(-1);
        open();
        click(60, c.y);
        // A click inside the popup but off the rows closes it too, without a choice.
        EXPECT_FALSE(popup()->isOpen());
        EXPECT_EQ(list->selection(), c.selection);
    }
}

TEST_F(ListBoxTest, OnlyTheLeftButtonPicksARow) {
    build(5);
    list->select(1);
    open();
    for (Button button : {Button::Right, Button::Middle}) {
        click(60, rowY(3), button);
        EXPECT_TRUE(popup()->isOpen());
        // The highlight starts on the selected row, and the other buttons do not move it.
        EXPECT_EQ(popup()->highlightedRow(), 1);
    }
    // A right click while the left button holds a row down does not end the left press.
    press(60, rowY(3));
    click(60, rowY(3), Button::Right);
    EXPECT_TRUE(popup()->isOpen());
    release(60, rowY(3));
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(list->selection(), 3);
}

TEST_F(ListBoxTest, ReleaseOnAnotherRowSelectsNothing) {
    build(5);
    list->select(1);
    open();
    press(60, rowY(2));
    move(60, rowY(3));
    EXPECT_EQ(popup()->highlightedRow(), 3);
    // Three rows are involved: pressed on 2, dragged over 3, released on 4. The highlight follows
    // the mouse, but a choice needs the release on the row that was pressed.
    release(60, rowY(4));
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(list->selection(), 1);
    EXPECT_EQ(selectionChanges(), 0);
}

TEST_F(ListBoxTest, EscapeAndAPressOutsideCloseWithoutChoosing) {
    build(5);
    list->select(4);
    open();
    key(platform::VK_DOWN); // taken by the open list, moves nothing
    key(platform::VK_ESCAPE);
    EXPECT_FALSE(popup()->isOpen());
    open();
    // Well clear of the popup, which covers x 12 to 157 and y 30 to 129.
    click(300, 200);
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(list->selection(), 4);
    EXPECT_EQ(selectionChanges(), 0);
    // The open list took both Down and Escape, so neither travelled on to the probe.
    EXPECT_TRUE(probe->keys.empty());
}

TEST_F(ListBoxTest, KeysStepThroughTheItemsAndAreTakenAtTheEnds) {
    build(3);
    list->select(0);
    ASSERT_EQ(dialog->focusedControl(), list);
    key(platform::VK_LEFT);
    key(platform::VK_UP);
    EXPECT_EQ(list->selection(), 0);
    // Covers select(0) as well: a selection made from code sends no notice.
    EXPECT_EQ(selectionChanges(), 0);
    key(platform::VK_RIGHT);
    key(platform::VK_DOWN);
    key(platform::VK_DOWN);
    EXPECT_EQ(list->selection(), 2);
    // Three steps forward from item 0 make two changes, 0 to 1 and 1 to 2; the third finds the
    // last item and changes nothing.
    EXPECT_EQ(selectionChanges(), 2);
    key(platform::VK_HOME);
    // Home is the one key the list box passes on. The exact match also proves that the arrow keys
    // were taken, even those that had nowhere to go.
    EXPECT_EQ(probe->keys, (std::vector<int32_t>{KzKeyHome}));
}

TEST_F(ListBoxTest, OpenListHighlightsAndChecksTheSelectedRow) {
    build(5);
    list->select(1);
    open();
    // Row 1 spans y 45..57; its text starts 13 pixels in from the inner left edge at x 14.
    EXPECT_EQ(pixel(130, 46), palette(5));
    EXPECT_EQ(pixel(130, 33), palette(0));
    EXPECT_EQ(pixel(14 + 3, 45 + 6), palette(3)); // the check mark's first stroke
    // The same offset within row 0, which is not selected and so has no mark.
    EXPECT_EQ(pixel(14 + 3, 32 + 6), palette(0));
}

TEST_F(ListBoxTest, ScrollBarArrowStepsOnClickAndRepeatsWhileHeld) {
    build(100);
    open();
    KzScrollBar* bar = popup()->scrollBar();
    ASSERT_NE(bar, nullptr);
    const KzRect down = bar->secondArrow()->rect();
    int32_t x = down.x + down.width / 2;
    int32_t y = down.y + down.height / 2;
    click(x, y);
    EXPECT_EQ(bar->position(), 1);
    EXPECT_EQ(popup()->firstVisibleRow(), 1);
    press(x, y);
    pump(1000);
    // The click left the bar at 1 and a single further step would give 2, so a higher value proves
    // that holding repeats.
    EXPECT_GT(bar->position(), 2);
    release(x, y);
    // Read after the release, so a step made by the release itself is not taken for a repeat.
    int32_t afterRelease = bar->position();
    pump(100);
    EXPECT_EQ(bar->position(), afterRelease);
    EXPECT_FALSE(bar->isTimerRunning());
    EXPECT_TRUE(popup()->isOpen());
}

TEST_F(ListBoxTest, HeldArrowLetsGoOnEscapeAndStopsWhenTheListCloses) {
    build(100);
    open();
    KzScrollBar* bar = popup()->scrollBar();
    ASSERT_NE(bar, nullptr);
    const KzRect down = bar->secondArrow()->rect();
    press(down.x + 4, down.y + 4);
    EXPECT_TRUE(bar->isTimerRunning());
    // The held arrow takes the key first, like any pressed button: it only lets go.
    key(platform::VK_ESCAPE);
    EXPECT_FALSE(bar->isTimerRunning());
    EXPECT_TRUE(popup()->isOpen());
    // The first press has to be finished before the arrow can be pressed and held again.
    release(down.x + 4, down.y + 4);
    press(down.x + 4, down.y + 4);
    EXPECT_TRUE(bar->isTimerRunning());
    // Losing activation closes the list, and the arrow held inside it stops repeating.
    platform::setActiveWindow(0);
    // The loss of activation takes effect once the messages are pumped.
    pump();
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(bar->isTimerRunning());
}

TEST_F(ListBoxTest, DestroyingAnOpenListClosesItAndForgetsIt) {
    // The list box itself goes, or the page holding it (as when a page is rebuilt).
    for (bool wholePage : {false, true}) {
        SCOPED_TRACE(wholePage ? "page" : "list box");
        auto* page = add(new KzGroupBox(0, KzRect(0, 0, 200, 60)));
        // Has the same place as the fixture's list box, and the page starts at (0, 0), so the
        // usual click still hits the arrow.
        auto* inPage = new KzListBox(KzRect(10, 10, 150, 20));
        page->addChild(inPage);
        inPage->addItem("only");
        auto* button = add(new KzButton(kCaptionOk, KzRect(200, 200, 60, 20), false, false));
        show();
        click(150, 20);
        ASSERT_TRUE(inPage->popupList()->isOpen());

        (wholePage ? static_cast<KzControl*>(page) : inPage)->destroy();
        EXPECT_FALSE(popupInDialog());
        EXPECT_EQ(dialog->getCapture(), nullptr);
        EXPECT_EQ(platform::getCapture(), 0u);
        // The focused list box is gone, so the focus has to move to the remaining button.
        EXPECT_EQ(dialog->focusedControl(), button);
        key(platform::VK_ESCAPE);
        click(210, 210);
        // The first click after the destruction must reach the button. A popup still holding the
        // capture would swallow it.
        EXPECT_EQ(clicksOn(button), 1);
        // Destroying the list box alone leaves its page behind, which would lie under the next
        // round's controls.
        if (!wholePage)
            page->destroy();
        button->destroy();
        // The next round again expects exactly one click, so it must start with nothing recorded.
        dialog->heard.clear();
    }
    // The dialog going while its list is open takes the list with it.
    build(3);
    open();
    ASSERT_TRUE(popup()->isOpen());
    dialog.reset();
}

TEST_F(ListBoxTest, APopupForgetsTheControlFocusedBeforeItWhenThatGoes) {
    // Added before build() so that it gets the initial focus, which the popup then remembers.
    auto* button = add(new KzButton(kCaptionOk, KzRect(200, 200, 60, 20), false, false));
    build(0);
    ASSERT_EQ(dialog->focusedControl(), button);
    KzPopupList floating;
    floating.retain(); // its maker's reference
    floating.openPopup(dialog.get(), nullptr, KzRect(20, 100, 80, 60));
    ASSERT_TRUE(floating.isOpen());
    // Goes while the popup is open. On closing, the popup must not hand the focus to this
    // destroyed control.
    button->destroy();
    key(platform::VK_ESCAPE);
    EXPECT_FALSE(floating.isOpen());
    // The probe was added ahead of the list box but does not take the focus.
    EXPECT_EQ(dialog->focusedControl(), list) << "the first control left to take it";
    floating.release();
}

TEST_F(ListBoxTest, TabClosesTheOpenListBeforeTheFocusMoves) {
    // The order of adding sets the Tab order: this button before the list box, the check box after
    // it.
    auto* before = add(new KzButton(kCaptionOk, KzRect(200, 200, 60, 20), false, false));
    build(5);
    auto* after = add(new KzCheckBox(kCaptionOk, KzRect(200, 170, 80, 20)));
    list->select(2);
    const struct {
        bool backward;
        KzControl* focus;
    } cases[] = {{false, after}, {true, before}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backward ? "Shift+Tab" : "Tab");
        // Clicking the arrow also brings the focus back to the list box, so both directions start
        // from the same control.
        open();
        if (c.backward)
            keyDown(platform::VK_SHIFT);
        key(platform::VK_TAB);
        if (c.backward)
            keyUp(platform::VK_SHIFT);
        EXPECT_FALSE(popup()->isOpen());
        EXPECT_EQ(dialog->getCapture(), nullptr);
        EXPECT_EQ(dialog->focusedControl(), c.focus);
        EXPECT_EQ(list->selection(), 2);
        EXPECT_FALSE(list->arrowButton()->looksPressed());
    }
    // Space now belongs to the control the focus went to, not to the closed list's capture.
    key(platform::VK_SPACE);
    // The Shift+Tab round came last and left the focus on this button.
    EXPECT_EQ(clicksOn(before), 1);
    EXPECT_EQ(selectionChanges(), 0);
}

TEST_F(ListBoxTest, SelectByDataAndItemAccess) {
    build(3);
    list->setItemData(2, 44);
    list->selectByData(44);
    EXPECT_EQ(list->selection(), 2);
    EXPECT_STREQ(list->itemText(2), "Item 2");
    // An index out of range reads as empty text or zero data instead of failing.
    EXPECT_STREQ(list->itemText(3), "");
    EXPECT_EQ(list->itemData(-1), 0);
    list->select(9);
    // With three items, 9 is out of range and the old selection stays, unlike -1, which clears it.
    EXPECT_EQ(list->selection(), 2);
    list->clearItems();
    EXPECT_EQ(list->selection(), -1);
    EXPECT_EQ(list->itemCount(), 0);
}

} // namespace
