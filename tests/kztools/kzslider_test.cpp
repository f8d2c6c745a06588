/*
 * Drives a slider inside a test dialog with keys, mouse drags and direct calls, then checks its
 * value, its thumb position, its painted pixels and the notifications it sends. The fixture builds
 * a horizontal slider over 0 to 175 with steps of 16, and the expected positions are worked out
 * from its rectangle. Notifications pile up in the dialog's record during a test, so the counts
 * checked are running totals.
 */
#include "kztools/inc/kzslider.h"
#include "tests/kztools/kzdialogharness.h"

#include <cmath>

using namespace kztest;

namespace {

// 200 x 30: the inner rect is (12, 12, 196, 26), the track runs from x 20 over 180 pixels and the
// ticks start at y 16.
constexpr KzRect kSliderRect{10, 10, 200, 30};
constexpr int32_t kTrackStart = 20;
constexpr int32_t kTrackLength = 180;
constexpr int32_t kTickTop = 16;

class SliderTest : public DialogTest {
protected:
    void build(bool live, int32_t minimum = 0, int32_t maximum = 175, int32_t step = 16) {
        slider = add(new KzSlider(kSliderRect, minimum, maximum, live, step));
        show();
    }

    // Counts the "value" entries carrying this slider's id since the dialog was made. Nothing
    // resets the record, so a second check in one test includes the first one's changes.
    int32_t valueChanges() const {
        int32_t count = 0;
        for (const Heard& h : dialog->heard)
            count += h.what == "value" && h.id == slider->id();
        return count;
    }
    // The slider's value for a pointer position, rounded towards zero: x 150 is 130 pixels into
    // the track, 175 / 180 * 130 = 126.4, so 126.
    int32_t valueAtX(int32_t x) const {
        return int32_t(std::trunc(175.0 / kTrackLength * (x - kTrackStart)));
    }
    // Presses the thumb, drags through xs and releases at the last one.
    void drag(const std::vector<int32_t>& xs) {
        // The thumb is gripped at its centre, so each x in xs stands for the thumb's centre, as
        // valueAtX() expects. xs must not be empty, because the release uses its last element.
        const KzRect& thumb = slider->thumbRect();
        int32_t y = thumb.y + thumb.height / 2;
        press(thumb.x + thumb.width / 2, y);
        for (int32_t x : xs)
            move(x, y);
        release(xs.back(), y);
    }

    KzSlider* slider = nullptr;
};

TEST_F(SliderTest, TicksEveryStepUpToTheLastOneInRange) {
    build(false);
    // 180 pixels for 175 units give every value a column of its own: 16 falls on x 36 and 17 on x
    // 37. The columns right beside a tick are therefore checked to be blank.
    for (int32_t v = 0; v <= 175; ++v) {
        int32_t x = kTrackStart + kTrackLength * v / 175;
        bool tick = v % 16 == 0;
        EXPECT_EQ(pixel(x, kTickTop - 1) == palette(3), tick) << "value " << v;
        // The lower ticks point down from y = 12 + 26 - 5.
        if (tick) {
            EXPECT_EQ(pixel(x, 33 + 1), palette(3)) << "value " << v;
        }
    }
}

TEST_F(SliderTest, KeysStepAndStopAtTheEnds) {
    build(false);
    slider->setValue(170);
    ASSERT_EQ(dialog->focusedControl(), slider);
    // Left and Up raise the value here, Right and Down lower it. 170 + 16 would be 186, so it
    // stops at 175.
    key(platform::VK_LEFT);
    EXPECT_EQ(slider->value(), 175);
    key(platform::VK_UP);
    EXPECT_EQ(slider->value(), 175);
    // One change so far: neither setValue() nor the key press at the end of the range is reported.
    EXPECT_EQ(valueChanges(), 1);
    key(platform::VK_RIGHT);
    EXPECT_EQ(slider->value(), 159);
    key(platform::VK_END);
    EXPECT_EQ(slider->value(), 0);
    key(platform::VK_DOWN);
    EXPECT_EQ(slider->value(), 0);
    key(platform::VK_PRIOR);
    EXPECT_EQ(slider->value(), 175);
    EXPECT_EQ(valueChanges(), 4);
}

TEST_F(SliderTest, DragWithoutLiveTrackingReportsOnceAtTheEnd) {
    build(false);
    drag({60, 100, 150});
    EXPECT_EQ(valueChanges(), 1);
    EXPECT_EQ(slider->value(), valueAtX(150));
}

TEST_F(SliderTest, DragWithLiveTrackingReportsEveryChange) {
    build(true);
    drag({60, 100, 150});
    // One report for each of the three moves. The release repeats the last x, changes nothing and
    // so adds none.
    EXPECT_EQ(valueChanges(), 3);
    EXPECT_EQ(slider->value(), valueAtX(150));
}

TEST_F(SliderTest, ClickBesideTheThumbDoesNothing) {
    build(true);
    // x 150 is on the track but far from the thumb, which rests at the low end for value 0.
    click(150, 25);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(valueChanges(), 0);
    EXPECT_EQ(dialog->getCapture(), nullptr);
}

TEST_F(SliderTest, RangeNeedsAscendingBoundsAndClampsThePosition) {
    build(false);
    slider->setValue(150);
    // Equal or descending bounds are ignored as a whole, so 0 to 175 stays in force. The later
    // range of 0 to 100 is accepted and pulls the position from 150 down to 100.
    slider->setRange(5, 5);
    slider->setRange(10, 5);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 175);
    slider->setRange(0, 100);
    EXPECT_EQ(slider->position(), 100);
    slider->setValue(101);
    EXPECT_EQ(slider->position(), 100);
}

TEST_F(SliderTest, ThumbDarkensWhileDragged) {
    build(false);
    const KzRect thumb = slider->thumbRect();
    int32_t cx = thumb.x + thumb.width / 2;
    int32_t cy = thumb.y + thumb.height / 2;
    EXPECT_EQ(pixel(cx, cy), palette(6));
    press(cx, cy);
    EXPECT_EQ(pixel(cx, cy), palette(5));
    release(cx, cy);
    EXPECT_EQ(pixel(cx, cy), palette(6));
}

TEST_F(SliderTest, VerticalSliderHasItsMaximumAtTheTop) {
    slider = add(new KzSlider(KzRect(250, 10, 30, 200), 0, 100, false, 10));
    show();
    slider->setValue(100);
    pump();
    // The thumb travels the 180 pixels of the track: its top edge is at y 15 for 100 and at y 195
    // for 0.
    EXPECT_EQ(slider->thumbRect().y, 12 + 196 - 180 - 13);
    slider->setValue(0);
    pump();
    EXPECT_EQ(slider->thumbRect().y, 12 + 196 - 13);
}

} // namespace
