// Buttons and hover: the notify style's press and release commands, the message strings hot
// controls send the main window, and the faces of push-like check boxes and group boxes.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolmessages.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolslider.h"
#include "tests/cpl/cool/coolfixture.h"

#include "framework/application.h"

#include "platform/controls/button.h"
#include "platform/controls/progress.h"
#include "platform/controls/trackbar.h"
#include "platform/dialog/dialogcodes.h"

#include <gtest/gtest.h>

using namespace cool;
using namespace platform;
using cool_test::colorAt;

namespace {

// The main window: records the commands and the message strings reaching it.
class MainWindow : public CCoolDialog {
public:
    MainWindow() { cool_test::makeHost(*this, 300, 200); }
    std::vector<std::pair<int, std::string>> strings;
    std::vector<std::pair<int, std::uint32_t>> commands;

protected:
    // Message strings are answered here with 0 and go no further, while commands are recorded and
    // still passed to the base class. A null text is recorded as an empty string, so the two look
    // alike in `strings`.
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override {
        if (message == WM_SETMESSAGESTRING) {
            strings.push_back(
                {static_cast<int>(wParam), lParam ? reinterpret_cast<const char*>(lParam) : ""});
            return 0;
        }
        // Not the focus notifications the notify style also brings.
        if (message == WM_COMMAND && hiWord(wParam) != BN_SETFOCUS && hiWord(wParam) != BN_KILLFOCUS)
            commands.push_back({static_cast<int>(loWord(wParam)), hiWord(wParam)});
        return CCoolDialog::WindowProc(message, wParam, lParam);
    }
};

// Presses and releases the left button at (4, 4) of the control, then pumps, so that messages
// still waiting after the two injections are handled before the test looks at the result.
void click(const fw::CWindow& control) {
    injectMouseButton(control.GetSafeHwnd(), MouseButton::Left, true, 4, 4);
    injectMouseButton(control.GetSafeHwnd(), MouseButton::Left, false, 4, 4);
    arcus_test::pumpWaiting();
}

void enter(const fw::CWindow& control) {
    injectMouseMove(control.GetSafeHwnd(), 2, 2);
    arcus_test::pumpWaiting();
}

// The pointer onto the host's free corner; the hover timer then ends the control's hot state.
void leave(const MainWindow& main, const CCoolSkinnable& control) {
    // The host is 300 by 200, so (295, 195) is still inside it but clear of the controls in the
    // hover test, which end at x 130 and y 106. The hot state ends by timer and not with the move,
    // hence the wait on a condition instead of a single pump.
    injectMouseMove(main.GetSafeHwnd(), 295, 195);
    arcus_test::pumpUntil([&] { return !control.isHot(); });
}

TEST(CoolButton, NotifyStyleReportsPressAndRelease) {
    MainWindow main;
    CCoolButton button;
    cool_test::make(button, "Button", "Notify", BS_PUSHBUTTON | BS_NOTIFY, cool::rectOf(10, 10, 80, 24), main,
                    77);
    click(button);
    // The first two codes are the numbers of the left button's down and up messages, used as
    // notification codes beside the control's ID 77. The ordinary click follows the release.
    const std::vector<std::pair<int, std::uint32_t>> expected{{77, 0x201}, {77, 0x202}, {77, BN_CLICKED}};
    EXPECT_EQ(main.commands, expected);

    // The record grows over both buttons, so it is emptied first; otherwise the three entries of
    // 77 would stand before the single one of 78.
    main.commands.clear();
    CCoolButton quiet;
    cool_test::make(quiet, "Button", "Plain", BS_PUSHBUTTON, cool::rectOf(10, 40, 80, 24), main, 78);
    click(quiet);
    const std::vector<std::pair<int, std::uint32_t>> clickOnly{{78, BN_CLICKED}};
    EXPECT_EQ(main.commands, clickOnly);
}

TEST(CoolButton, HotControlsTellTheMainWindow) {
    fw::CApplication app("CoolTest");
    MainWindow main;
    app.SetMainWnd(&main);
    CCoolButton withId;
    cool_test::make(withId, "Button", "A", BS_PUSHBUTTON, cool::rectOf(10, 10, 40, 20), main, 1001);
    CCoolButton withHint;
    cool_test::make(withHint, "Button", "B", BS_PUSHBUTTON, cool::rectOf(60, 10, 40, 20), main, 1002);
    withHint.SetHint("Mutes the output");
    CCoolSliderCtrl slider;
    cool_test::make(slider, TRACKBAR_CLASS, "", TBS_HORZ, cool::rectOf(10, 50, 120, 30), main, 1003);
    CCoolProgressCtrl progress;
    cool_test::make(progress, PROGRESS_CLASS, "", 0, cool::rectOf(10, 90, 120, 16), main, 1004);
    // Without a hover timer a control never becomes hot.
    enter(progress);
    EXPECT_FALSE(progress.isHot());
    enter(withId);
    leave(main, withId);
    enter(withHint);
    leave(main, withHint);
    enter(slider);
    EXPECT_TRUE(slider.isHot());
    leave(main, slider);
    // The application is declared before the window and so outlives it. The pointer is taken back
    // here, before the window is destroyed.
    app.SetMainWnd(nullptr);
    // The button without a hint sends its ID and no text on entering, the one with a hint sends 0
    // and the hint, and both send 0 and no text on leaving. The progress bar adds nothing, which
    // makes five entries with the slider's one.
    const std::vector<std::pair<int, std::string>> expected{
        {1001, ""}, {0, ""}, {0, "Mutes the output"}, {0, ""}, {0, ""}, // the slider only on leaving
    };
    EXPECT_EQ(main.strings, expected);
}

TEST(CoolButton, SetPushLikeBoxesGlowInTheHighPeakColour) {
    MainWindow main;
    CCoolButton box;
    cool_test::make(box, "Button", "", BS_AUTOCHECKBOX | BS_PUSHLIKE, cool::rectOf(10, 10, 60, 30), main);
    box.scheme().SetColor(kPeakHigh, 0x0000FF);
    // Both pixels are read before the check is set, because the raised and the sunken face can
    // only be compared from two separate paintings. (30, 15) is the middle of the 60 by 30 box.
    ColorRef clearCentre = colorAt(box.GetSafeHwnd(), 30, 15);
    ColorRef clearCorner = colorAt(box.GetSafeHwnd(), 0, 0);
    EXPECT_NE(clearCentre, 0x0000FFu);
    box.SetCheck(1);
    EXPECT_EQ(colorAt(box.GetSafeHwnd(), 30, 15), 0x0000FFu) << "colour 11 at the centre";
    EXPECT_EQ(colorAt(box.GetSafeHwnd(), 0, 0), box.scheme().GetColor(kBackgroundShadow))
        << "sunken outer frame";
    EXPECT_EQ(clearCorner, box.scheme().GetColor(kBackgroundHighlight)) << "raised outer frame";
}

TEST(CoolButton, TheMnemonicMarkIsNotDrawn) {
    MainWindow main;
    CCoolButton button;
    cool_test::make(button, "Button", "Apply", BS_PUSHBUTTON, cool::rectOf(10, 10, 80, 24), main);
    // The reference has no mark. With "&Apply" the whole shot has to match it, so neither an
    // ampersand nor an underline may show.
    cool_test::Shot plain = cool_test::shot(button.GetSafeHwnd());
    button.SetWindowText("&Apply");
    cool_test::paintAll();
    EXPECT_EQ(cool_test::shot(button.GetSafeHwnd()), plain);
    button.SetWindowText("Apple");
    cool_test::paintAll();
    EXPECT_NE(cool_test::shot(button.GetSafeHwnd()), plain) << "the text shows in the shot";
}

TEST(CoolButton, GroupBoxesTakeNoInputAndRadioButtonsExcludeEachOther) {
    MainWindow main;
    CCoolButton group;
    cool_test::make(group, "Button", "Group", BS_GROUPBOX, cool::rectOf(5, 5, 200, 100), main);
    EXPECT_TRUE(group.isGroupBox());
    EXPECT_EQ(group.SendMessage(WM_GETDLGCODE), DLGC_STATIC) << "no focus from the keyboard";
    EXPECT_EQ(group.SendMessage(WM_NCHITTEST), HTTRANSPARENT) << "the mouse goes through";
    CCoolButton first;
    CCoolButton second;
    // WS_GROUP on the first button starts a radio group and the second, without it, joins that
    // group. This is what lets a click on one clear the other.
    cool_test::make(first, "Button", "One", BS_AUTORADIOBUTTON | WS_GROUP, cool::rectOf(10, 20, 80, 20),
                    main);
    cool_test::make(second, "Button", "Two", BS_AUTORADIOBUTTON, cool::rectOf(10, 45, 80, 20), main);
    EXPECT_TRUE(first.isCheckKind());
    // The first button has to be checked before the second is clicked, or its final 0 would prove
    // nothing.
    click(first);
    click(second);
    EXPECT_EQ(first.GetCheck(), 0);
    EXPECT_EQ(second.GetCheck(), 1);
}

} // namespace
