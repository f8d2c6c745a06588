// ArrangeChildren: the extent table for every combination of kept edges and fixed size, and a
// dialog moving a control by its recorded layout when resized.

#include "cpl/cool/coolarrange.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/cooldialog.h"
#include "tests/cpl/cool/coolfixture.h"

#include <gtest/gtest.h>

using namespace cool;
using namespace platform;

namespace {

TEST(ArrangeExtent, FollowsTheTableOfExtents) {
    // Recorded: start 30, far margin 50, size 20 in an extent of 100; the extent grows to 200.
    const struct {
        bool keepStart, keepEnd, fixed;
        int x0, x1;
    } cases[] = {
        {true, false, true, 30, 50},   // L, L + w
        {true, false, false, 30, 78},  // L, L + (W − L) × w ÷ (w + R) = 30 + 170 × 20 ÷ 70
        {false, true, true, 130, 150}, // W − R − w, W − R
        {false, true, false, 90, 150}, // (W − R) − (W − R) × w ÷ (w + L) = 150 − 150 × 20 ÷ 50
        {true, true, true, 30, 150},   // L, W − R
        {true, true, false, 30, 150},   {false, false, true, 67, 87}, // (W − w) × L ÷ (R + L) = 180 × 30 ÷ 80
        {false, false, false, 60, 100}, // L × W ÷ (R + L + w), W − R × W ÷ (R + L + w)
    };
    for (const auto& c : cases) {
        auto [x0, x1] = arrangeExtent({30, 50, 20, c.keepStart, c.keepEnd, c.fixed}, 200);
        EXPECT_EQ(x0, c.x0) << c.keepStart << c.keepEnd << c.fixed;
        EXPECT_EQ(x1, c.x1) << c.keepStart << c.keepEnd << c.fixed;
    }
}

TEST(ArrangeExtent, DegenerateRecordsDoNotDivideByZero) {
    EXPECT_EQ(arrangeExtent({0, 0, 0, false, false, true}, 100), std::make_pair(0, 0));
    EXPECT_EQ(arrangeExtent({0, 0, 0, false, false, false}, 100), std::make_pair(0, 100));
    EXPECT_EQ(arrangeExtent({0, 0, 0, true, false, false}, 100), std::make_pair(0, 0));
}

TEST(CoolDialog, ResizingKeepsRecordedControlsInPlace) {
    CCoolDialog dialog;
    cool_test::makeHost(dialog, 200, 100);
    CCoolButton button;
    cool_test::make(button, "Button", "Fixed", BS_PUSHBUTTON, rectOf(30, 20, 60, 24), dialog);
    CoolLayout layout{};
    ASSERT_TRUE(button.CoolGetLayout(&layout));
    EXPECT_EQ(layout.flags, 0x80000033u);
    EXPECT_EQ(layout.left, -1);
    cool_test::paintAll(); // the first paint records the layout
    ASSERT_TRUE(button.CoolGetLayout(&layout));
    EXPECT_EQ(layout.flags, 0x33u);
    EXPECT_EQ(layout.left, 30);
    EXPECT_EQ(layout.rightMargin, 110);
    EXPECT_EQ(layout.bottomMargin, 56);
    dialog.SetWindowPos(0, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(button.GetRectInParent(), rectOf(30, 20, 60, 24)) << "left and top kept, fixed size";
    dialog.ArrangeChildren();
    EXPECT_EQ(button.GetRectInParent(), rectOf(30, 20, 60, 24));
}

} // namespace
