// The slider: the level bar shows exactly the selected stretch of the peak-meter gradient, and a
// double-click returns to the default position with one scroll.

#include "cpl/cool/coolslider.h"
#include "tests/cpl/cool/coolfixture.h"

#include "platform/controls/trackbar.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cool;
using namespace platform;

namespace {

// Records the scroll messages its slider sends.
class Host : public CCoolDialog {
public:
    std::vector<std::pair<WParam, LParam>> scrolls;

protected:
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override {
        // Recorded before the base class handles the message, which is still passed on.
        if (message == WM_VSCROLL)
            scrolls.push_back({wParam, lParam});
        return CCoolDialog::WindowProc(message, wParam, lParam);
    }
};

class Slider : public ::testing::Test {
protected:
    Slider() {
        // The host window has to exist first, as the slider is created as its child and takes its
        // font.
        cool_test::makeHost(m_host, 100, 200);
        cool_test::make(m_slider, TRACKBAR_CLASS, "", TBS_VERT | TBS_ENABLESELRANGE, rectOf(10, 10, 40, 160),
                        m_host, 5);
        m_slider.SetRange(0, 63, true);
        // Pure red and pure green: any mix of them has no blue and a red and green that add up to
        // about 255, which isLevel() relies on.
        m_slider.scheme().SetColor(kPeakHigh, 0x0000FF);
        m_slider.scheme().SetColor(kPeakLow, 0x00FF00);
    }

    // The colours down the middle of the channel's inside.
    std::vector<ColorRef> channelColumn() {
        cool_test::Shot image = cool_test::shot(m_slider.GetSafeHwnd());
        // Two pixels are left off each side so that the channel's border is not taken for its
        // inside.
        Rect inner = inset(m_slider.channelRect(), 2, 2);
        std::vector<ColorRef> column;
        for (int y = inner.top; y < inner.bottom; ++y)
            column.push_back(image.at(centreOf(inner).x, y));
        return column;
    }

    // Halfway between the peak colours is about (128, 127, 0), with a sum of 255; 250 to 260
    // leaves room for rounding. Grey or otherwise bluish parts of the control fail on the blue
    // channel.
    static bool isLevel(ColorRef c) {
        return blueOf(c) == 0 && redOf(c) + greenOf(c) >= 250 && redOf(c) + greenOf(c) <= 260;
    }

    // Needed where the whole column is judged, because the thumb would cover part of the channel.
    void hideThumb() { m_slider.ModifyStyle(0, TBS_NOTHUMB); }

    void doubleClickThumb() {
        // Read once before the first press, so that both presses hit the same spot and count as a
        // double-click even if the thumb moves.
        Point centre = centreOf(m_slider.thumbRect());
        for (int press = 0; press < 2; ++press) {
            injectMouseButton(m_slider.GetSafeHwnd(), MouseButton::Left, true, centre.x, centre.y);
            injectMouseButton(m_slider.GetSafeHwnd(), MouseButton::Left, false, centre.x, centre.y);
        }
        arcus_test::pumpWaiting();
    }

    // The scroll messages that carried `position` as their whole wParam from the slider.
    long scrollsTo(WParam position) const {
        // A usual scroll message has a code from 0 to 8 in its low word, so a whole wParam of 32
        // can only be the position itself.
        return std::count(m_host.scrolls.begin(), m_host.scrolls.end(),
                          std::pair<WParam, LParam>{position, static_cast<LParam>(m_slider.GetSafeHwnd())});
    }

    // Declared before the slider, so the slider is destroyed first and its parent last.
    Host m_host;
    CCoolSliderCtrl m_slider;
};

TEST_F(Slider, EmptySelectionShowsNoLevelBar) {
    m_slider.SetSelection(20, 20);
    for (ColorRef c : channelColumn())
        EXPECT_FALSE(isLevel(c)) << std::hex << c;
}

TEST_F(Slider, WholeRangeShowsTheWholeGradient) {
    hideThumb();
    m_slider.SetSelection(0, 63);
    std::vector<ColorRef> column = channelColumn();
    // Also guards front() and back() below against an empty column.
    ASSERT_GT(column.size(), 20u);
    for (ColorRef c : column)
        EXPECT_TRUE(isLevel(c)) << std::hex << c;
    // 230 instead of 255, as the outermost pixels may already be slightly mixed.
    EXPECT_GT(redOf(column.front()), 230) << "colour 11 at the top";
    EXPECT_GT(greenOf(column.back()), 230) << "colour 10 at the bottom";
}

TEST_F(Slider, PartOfTheRangeShowsItsStretchOnly) {
    hideThumb();
    m_slider.SetSelection(0, 31);
    std::vector<ColorRef> column = channelColumn();
    std::size_t lit = std::count_if(column.begin(), column.end(), isLevel);
    // 31 of 63 steps is about 0.49 of the column; the tolerance covers rounding to whole pixels.
    EXPECT_NEAR(double(lit) / double(column.size()), 0.5, 0.08);
    EXPECT_TRUE(isLevel(column.front())) << "measured from the top";
    EXPECT_FALSE(isLevel(column.back()));
}

TEST_F(Slider, DoubleClickReturnsToTheDefaultWithOneScroll) {
    m_slider.SetDefaultPosition(32);
    m_slider.SetPos(5);
    doubleClickThumb();
    EXPECT_EQ(m_slider.GetPos(), 32);
    EXPECT_EQ(scrollsTo(32), 1) << "one scroll with the default position";

    m_slider.EnableDoubleClick(false);
    m_slider.SetPos(5);
    // Drops the scrolls of the first half, whose one match would otherwise be counted again below.
    m_host.scrolls.clear();
    doubleClickThumb();
    EXPECT_EQ(m_slider.GetPos(), 5);
    EXPECT_EQ(scrollsTo(32), 0);
}

TEST_F(Slider, KeysAreReportedAsScrollsAndMoveDownwards) {
    m_slider.SetPos(10);
    m_slider.SetFocus();
    injectKey(VK_DOWN, true);
    injectKey(VK_DOWN, false);
    arcus_test::pumpWaiting();
    EXPECT_EQ(m_slider.GetPos(), 11) << "the minimum is at the top";
    ASSERT_FALSE(m_host.scrolls.empty());
    // For a key the low word holds the scroll code, unlike the double-click's message, which
    // carries the bare position.
    EXPECT_EQ(loWord(m_host.scrolls.front().first), static_cast<std::uint32_t>(TB_LINEDOWN));
    EXPECT_EQ(m_host.scrolls.front().second, static_cast<LParam>(m_slider.GetSafeHwnd()));
    EXPECT_LT(m_slider.pixelOf(0), m_slider.pixelOf(63));
}

} // namespace
