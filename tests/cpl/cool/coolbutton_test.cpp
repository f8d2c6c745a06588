// Buttons and hover: the notify style's press and release commands, the message strings hot
// controls send the main window, and the faces of push-like check boxes and group boxes.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolhint.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolslider.h"
#include "tests/cpl/cool/coolfixture.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

using namespace cool;
using cool_test::colorAt;
using cool_test::shot;

namespace {

// Records the message strings reaching it.
class MainWindow : public QWidget {
public:
    // Only the message string events are kept and reported as handled; others take the usual
    // QWidget path. The type check is what makes the cast below valid.
    bool event(QEvent* event) override {
        if (event->type() != CoolMessageStringEvent::eventType())
            return QWidget::event(event);
        auto* message = static_cast<CoolMessageStringEvent*>(event);
        strings.push_back({message->id(), message->hint()});
        return true;
    }
    std::vector<std::pair<int, QString>> strings;
};

// The event goes straight to the widget, so no real pointer is needed. sendEvent delivers before
// it returns and does not take ownership, so an event on the stack will do.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

TEST(CoolButton, NotifyStyleReportsPressAndRelease) {
    CCoolButton button("Notify", bs::kPushButton | bs::kNotify);
    setControlId(&button, 77);
    button.resize(80, 24);
    QSignalSpy commands(&button, &CCoolButton::command);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // One click gives two commands, the press as 0x201 and then the release as 0x202, both with
    // the control's id. ASSERT guards the indexing below.
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands[0], (QList<QVariant>{77, 0x201}));
    EXPECT_EQ(commands[1], (QList<QVariant>{77, 0x202}));
    // The notify style adds to the ordinary click signal and does not replace it.
    EXPECT_EQ(clicks.count(), 1);

    CCoolButton quiet("Plain", bs::kPushButton);
    QSignalSpy none(&quiet, &CCoolButton::command);
    QTest::mouseClick(&quiet, Qt::LeftButton);
    EXPECT_EQ(none.count(), 0);
}

TEST(CoolButton, HotControlsTellTheMainWindow) {
    MainWindow main;
    setCoolMainWindow(&main);
    CCoolButton withId("A", bs::kPushButton);
    setControlId(&withId, 1001);
    CCoolButton withHint("B", bs::kPushButton);
    setControlId(&withHint, 1002);
    withHint.SetHint("Mutes the output");
    CCoolSliderCtrl slider(Qt::Horizontal);
    setControlId(&slider, 1003);
    enter(&withId);
    leave(&withId);
    enter(&withHint);
    leave(&withHint);
    enter(&slider);
    EXPECT_TRUE(slider.isHot());
    leave(&slider);
    // Unregisters the window while it still exists, as `main` is local to this test.
    setCoolMainWindow(nullptr);
    // A control without a hint sends its id and an empty text; one with a hint sends the text and
    // id 0, so 1002 never appears. Leaving sends 0 and an empty text. The slider turns hot on
    // entering but adds no entry for it.
    const std::vector<std::pair<int, QString>> expected{
        {1001, ""}, {0, ""}, {0, "Mutes the output"}, {0, ""}, {0, ""}, // the slider only on leaving
    };
    EXPECT_EQ(main.strings, expected);
}

TEST(CoolButton, SetPushLikeBoxesGlowInTheHighPeakColour) {
    CCoolButton box("", bs::kAutoCheckBox | bs::kPushLike);
    box.resize(60, 30);
    box.scheme().SetColor(kPeakHigh, 0x0000FF);
    QImage clear = shot(&box);
    // Shows that the centre lacks the peak colour while the box is clear, so finding it later is
    // due to the check.
    EXPECT_NE(colorAt(clear, 29, 14), 0x0000FFu);
    box.SetCheck(1);
    QImage set = shot(&box);
    EXPECT_EQ(colorAt(set, 29, 14), 0x0000FFu) << "colour 11 at the centre";
    EXPECT_EQ(colorAt(set, 0, 0), box.scheme().GetColor(kBackgroundShadow)) << "sunken outer frame";
    // The image taken before SetCheck serves again here: the same corner pixel changes from
    // highlight to shadow when the box is set.
    EXPECT_EQ(colorAt(clear, 0, 0), box.scheme().GetColor(kBackgroundHighlight)) << "raised outer frame";
}

TEST(CoolButton, GroupBoxesTakeNoInput) {
    CCoolButton group("Group", bs::kGroupBox);
    EXPECT_TRUE(group.isGroupBox());
    EXPECT_EQ(group.focusPolicy(), Qt::NoFocus);
    // Mouse events pass through the frame to whatever lies beneath it.
    EXPECT_TRUE(group.testAttribute(Qt::WA_TransparentForMouseEvents));
    CCoolButton radio("Radio", bs::kAutoRadioButton);
    EXPECT_TRUE(radio.isCheckable());
    // Qt then keeps a single button checked among auto-exclusive siblings of one parent.
    EXPECT_TRUE(radio.autoExclusive());
}

} // namespace
