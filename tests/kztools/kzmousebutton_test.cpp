// Which mouse buttons press controls: only the left one. The right and middle buttons leave every
// control as it was, and their release does not end a press the left button holds.

#include "kztools/inc/kzarrowbutton.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzpopuplist.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kztabctrl.h"
#include "kztools/inc/kztabpane.h"
#include "tests/kztools/kzdialogharness.h"

using namespace kztest;

namespace {

// Puts one control of each kind in a dialog and shows it. The tests drive it through the harness's
// mouse helpers and read the outcome from the dialog, the tab control and the list's popup.
class MouseButtonTest : public DialogTest {
protected:
    MouseButtonTest() {
        // Gives the focus a place to rest that is not a click target, so a press that takes the
        // focus shows up as a change.
        home = add(new KzButton(kCaptionOk, KzRect(250, 200, 60, 20), false, false));
        button = add(new KzButton(kCaptionOk, KzRect(10, 10, 80, 24), false, false));
        add(new KzCheckBox(kCaptionOk, KzRect(10, 40, 100, 20)));
        add(new KzRadioButton(kCaptionOk, KzRect(10, 70, 100, 20)));
        tabs = add(new KzTabCtrl(KzRect(120, 10, 180, 100)));
        tabs->createPane(0)->setText("One");
        tabs->createPane(0)->setText("Two");
        slider = add(new KzSlider(KzRect(10, 100, 100, 30), 0, 10, true, 1));
        list = add(new KzListBox(KzRect(10, 150, 150, 20)));
        list->addItem("only");
        show();
    }

    // What a press could have changed.
    struct Snapshot {
        size_t heard;
        KzControl* focus;
        KzControl* capture;
        int32_t pane;
        bool listOpen;
        // Compares every field, so a field added to Snapshot takes part in both the equal and the
        // not-equal checks without further work.
        bool operator==(const Snapshot&) const = default;
        // Lets googletest print a readable snapshot on failure. A null focus or capture prints as
        // id 0.
        friend std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
            return out << "{heard " << s.heard << ", focus " << (s.focus ? s.focus->id() : 0) << ", capture "
                       << (s.capture ? s.capture->id() : 0) << ", pane " << s.pane << ", open " << s.listOpen
                       << "}";
        }
    };
    Snapshot snapshot() const {
        return {dialog->heard.size(), dialog->focusedControl(), dialog->getCapture(), tabs->selectedIndex(),
                list->popupList()->isOpen()};
    }

    KzButton* home;
    KzButton* button;
    KzTabCtrl* tabs;
    KzSlider* slider;
    KzListBox* list;
};

TEST_F(MouseButtonTest, OnlyTheLeftButtonPressesControls) {
    const KzRect& thumb = slider->thumbRect();
    // A thumb without width would leave the slider target below pointing at nothing useful.
    ASSERT_GT(thumb.width, 0);
    const struct {
        const char* what;
        KzPoint point;
    } targets[] = {
        {"push button", {50, 22}},
        {"check box", {50, 50}},
        {"radio button", {50, 80}},
        {"second tab", {255, 16}},
        {"slider thumb", {thumb.x + thumb.width / 2, thumb.y + thumb.height / 2}},
        {"list box field", {40, 160}},
        {"list box arrow", {150, 160}},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.what);
        for (Button other : {Button::Right, Button::Middle}) {
            // The focus goes home before the snapshot, otherwise a control still focused from an
            // earlier click could hide a focus change.
            dialog->setFocus(home);
            Snapshot before = snapshot();
            click(target.point.x, target.point.y, other);
            EXPECT_EQ(snapshot(), before);
        }
        dialog->setFocus(home);
        Snapshot before = snapshot();
        click(target.point.x, target.point.y);
        // One differing field is enough, since the controls react differently: a tab changes the
        // pane, a list field opens its popup. This also proves that each point really hits its
        // control, without which the checks above would pass on empty ground.
        EXPECT_NE(snapshot(), before) << "the left button presses it";
        // An open popup must not stay up while the next target is clicked.
        if (list->popupList()->isOpen())
            key(platform::VK_ESCAPE);
        // Undoes the second tab's selection so that later targets start from the first pane.
        tabs->select(0);
    }
}

TEST_F(MouseButtonTest, AnotherButtonsReleaseDoesNotEndALeftPress) {
    // The left button stays down from here until the release after the loop.
    press(50, 22);
    ASSERT_TRUE(button->looksPressed());
    for (Button other : {Button::Right, Button::Middle}) {
        click(50, 22, other);
        EXPECT_TRUE(button->looksPressed());
        // The capture has to stay with the button, or the left release below might not reach it.
        EXPECT_EQ(dialog->getCapture(), button);
    }
    EXPECT_EQ(dialog->heard.size(), 1u) << "only the press so far";
    release(50, 22);
    EXPECT_EQ(dialog->heard.back(), (Heard{"notify", button->id(), KzNotifyClicked}));
}

} // namespace
