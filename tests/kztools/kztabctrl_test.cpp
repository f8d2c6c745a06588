/*
 * Drives a three-pane tab control with simulated clicks and keys, then checks which pane shows and
 * what the dialog hears. The fixture adds the panes before the dialog is shown, and the tests
 * compare the selected index, the panes' visibility and the dialog's recorded events. Input from
 * the user is reported as events, while a selection made in code is silent.
 */
#include "kztools/inc/kztabctrl.h"
#include "kztools/inc/kztabpane.h"
#include "tests/kztools/kzdialogharness.h"

using namespace kztest;

namespace {

// Three tabs of 100 pixels each along the top of (10, 10, 300, 200).
class TabTest : public DialogTest {
protected:
    TabTest() {
        tabs = add(new KzTabCtrl(KzRect(10, 10, 300, 200)));
        for (const char* caption : {"One", "Two", "Three"})
            tabs->createPane(0)->setText(caption);
        show();
    }

    KzTabPane* pane(int32_t i) const { return tabs->pane(i); }
    // Aims at the middle of tab i: tab 2 gives x = 10 + 200 + 50 = 260, and y = 16 lies 6 pixels
    // below the control's top edge.
    void clickTab(int32_t i) { click(10 + 100 * i + 50, 16); }
    std::vector<Heard> paneEvents() const { return dialog->heard; }

    KzTabCtrl* tabs;
};

TEST_F(TabTest, FirstPaneIsShownAndTheOthersHidden) {
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(pane(0)->isVisible());
    EXPECT_FALSE(pane(1)->isVisible());
    EXPECT_FALSE(pane(2)->isVisible());
    // A hidden pane is laid out too: 5 pixels in from the left, right and bottom edges and 25 from
    // the top, which leaves room for the tabs.
    EXPECT_EQ(pane(1)->rect(), KzRect(15, 35, 290, 170));
}

TEST_F(TabTest, ClickingTheSelectedTabStillReportsIt) {
    clickTab(0);
    EXPECT_EQ(paneEvents(), (std::vector<Heard>{{"selected", pane(0)->id(), 0}}));
    EXPECT_EQ(dialog->focusedControl(), tabs);
}

TEST_F(TabTest, ClickingAnotherTabSwitchesPanes) {
    clickTab(2);
    // The old pane's event must come before the new one's.
    EXPECT_EQ(paneEvents(),
              (std::vector<Heard>{{"deselected", pane(0)->id(), 0}, {"selected", pane(2)->id(), 0}}));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_FALSE(pane(0)->isVisible());
    EXPECT_TRUE(pane(2)->isVisible());
}

TEST_F(TabTest, ArrowKeysSkipDisabledPanesAndStopAtTheEnds) {
    pane(1)->setEnabled(false);
    ASSERT_EQ(dialog->focusedControl(), tabs);
    key(platform::VK_RIGHT);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    // A step back would skip disabled pane 1 and land on 0, so staying at 2 shows that Up does not
    // go back. No event is added either.
    key(platform::VK_UP);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    key(platform::VK_LEFT);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(paneEvents(), (std::vector<Heard>{{"deselected", pane(0)->id(), 0},
                                                {"selected", pane(2)->id(), 0},
                                                {"deselected", pane(2)->id(), 0},
                                                {"selected", pane(0)->id(), 0}}));
}

TEST_F(TabTest, SelectInCodeTellsNobody) {
    tabs->select(1);
    // Index 7 is past the last pane, so the selection made just before must stay.
    tabs->select(7);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(pane(1)->isVisible());
    EXPECT_TRUE(paneEvents().empty());
}

TEST_F(TabTest, DisabledTabIsNotClickable) {
    pane(1)->setEnabled(false);
    clickTab(1);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(paneEvents().empty());
}

} // namespace
