// The slider: the level bar shows exactly the selected stretch of the peak-meter gradient, and a
// double-click returns to the default position with one scroll.

#include "cpl/cool/coolslider.h"
#include "tests/cpl/cool/coolfixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace cool;
using cool_test::colorAt;

namespace {

class Slider : public ::testing::Test {
protected:
    // The two gradient ends are pure red and pure green, both without blue, which is what lets
    // isLevel() recognise the bar among the other colours of the control.
    Slider() : m_slider(Qt::Vertical) {
        m_slider.resize(40, 160);
        m_slider.setRange(0, 63);
        m_slider.SetSelectionRange(true);
        m_slider.scheme().SetColor(kPeakHigh, 0x0000FF);
        m_slider.scheme().SetColor(kPeakLow, 0x00FF00);
        m_slider.show();
    }

    // The colours down the middle of the channel's inside.
    std::vector<ColorRef> channelColumn() {
        QImage image = cool_test::shot(&m_slider);
        // Two pixels are taken off each side so that the channel's edge is not sampled as part of
        // the bar.
        QRect inner = m_slider.channelRect().adjusted(2, 2, -2, -2);
        std::vector<ColorRef> column;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            column.push_back(colorAt(image, inner.center().x(), y));
        return column;
    }

    // A blend of pure red and pure green keeps its sum near 255: halfway it is about 128 + 127.
    // The window from 250 to 260 leaves room for rounding, and a grey such as (127, 127, 127)
    // fails on its blue.
    static bool isLevel(ColorRef c) {
        return blueOf(c) == 0 && redOf(c) + greenOf(c) >= 250 && redOf(c) + greenOf(c) <= 260;
    }

    CCoolSliderCtrl m_slider;
};

TEST_F(Slider, EmptySelectionShowsNoLevelBar) {
    m_slider.SetSelection(20, 20);
    for (ColorRef c : channelColumn())
        EXPECT_FALSE(isLevel(c)) << std::hex << c;
}

TEST_F(Slider, WholeRangeShowsTheWholeGradient) {
    // The thumb is switched off because it would cover part of the sampled column.
    m_slider.SetThumb(false);
    m_slider.SetSelection(0, 63);
    std::vector<ColorRef> column = channelColumn();
    // Without this an empty column would pass the loop, and front() and back() would have nothing
    // to return.
    ASSERT_GT(column.size(), 20u);
    for (ColorRef c : column)
        EXPECT_TRUE(isLevel(c)) << std::hex << c;
    EXPECT_GT(redOf(column.front()), 230) << "colour 11 at the top";
    EXPECT_GT(greenOf(column.back()), 230) << "colour 10 at the bottom";
}

TEST_F(Slider, PartOfTheRangeShowsItsStretchOnly) {
    m_slider.SetThumb(false);
    m_slider.SetSelection(0, 31);
    std::vector<ColorRef> column = channelColumn();
    std::size_t lit = std::count_if(column.begin(), column.end(), isLevel);
    // The selection covers 31 of 63 steps, about 0.49 of the channel; the tolerance takes up the
    // rounding to whole pixels.
    EXPECT_NEAR(double(lit) / double(column.size()), 0.5, 0.08);
    EXPECT_TRUE(isLevel(column.front())) << "measured from the top";
    EXPECT_FALSE(isLevel(column.back()));
}

TEST_F(Slider, DoubleClickReturnsToTheDefaultWithOneScroll) {
    m_slider.SetDefaultPosition(32);
    m_slider.setValue(5);
    QSignalSpy scrolls(&m_slider, &CCoolSliderCtrl::scrolled);
    // The click goes to the thumb where it stands for value 5, so the 32 must come from the
    // default and not from the place clicked.
    QTest::mouseDClick(&m_slider, Qt::LeftButton, {}, m_slider.thumbRect().center());
    EXPECT_EQ(m_slider.value(), 32);
    ASSERT_EQ(scrolls.count(), 1);
    // The first recorded signal's first argument is the position reported with the scroll.
    EXPECT_EQ(scrolls.front().front().toInt(), 32);

    m_slider.EnableDoubleClick(false);
    m_slider.setValue(5);
    scrolls.clear();
    QTest::mouseDClick(&m_slider, Qt::LeftButton, {}, m_slider.thumbRect().center());
    EXPECT_EQ(m_slider.value(), 5);
}

TEST_F(Slider, KeysAreReportedAsScrollsAndMoveDownwards) {
    m_slider.setValue(10);
    QSignalSpy scrolls(&m_slider, &CCoolSliderCtrl::scrolled);
    QTest::keyClick(&m_slider, Qt::Key_Down);
    EXPECT_EQ(m_slider.value(), 11) << "the minimum is at the top";
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.front().front().toInt(), 11);
    // Pixels grow downwards with the value, which agrees with the Down key adding one.
    EXPECT_LT(m_slider.pixelOf(0), m_slider.pixelOf(63));
}

} // namespace
