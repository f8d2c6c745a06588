/*
 * Drives push buttons, check boxes and radio buttons with simulated mouse and key input inside a
 * test dialog, and checks what the parent hears, how the dialog ends and which pixels are drawn.
 * Each fixture adds its controls and shows the dialog in its constructor, so a test starts with a
 * visible dialog. Input goes through the dialog to the control with the focus, the capture or the
 * pointer, and notifications collect in the dialog's heard list. That list grows through a test,
 * so a test that runs several paths has to clear it in between.
 */
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "tests/kztools/kzdialogharness.h"

using namespace kztest;

namespace {

constexpr KzRect kPlainRect{10, 10, 80, 24};
constexpr KzRect kDefaultRect{100, 10, 80, 24};
constexpr KzRect kCancelRect{190, 10, 80, 24};

class ButtonTest : public DialogTest {
protected:
    ButtonTest() {
        // Added first, so it has the focus when the dialog is shown; Tab then moves on to the
        // default button. The two flags mark a default and a cancel button.
        plain = add(new KzButton(kCaptionOk, kPlainRect, false, false));
        defaultButton = add(new KzButton(kCaptionOk, kDefaultRect, true, false));
        cancelButton = add(new KzButton(kCaptionCancel, kCancelRect, false, true));
        show();
    }

    std::vector<int32_t> notifyCodes() const {
        std::vector<int32_t> codes;
        // Keeps only the notifications of the plain button, in the order they arrived.
        for (const Heard& h : dialog->heard)
            if (h.what == "notify" && h.id == plain->id())
                codes.push_back(h.code);
        return codes;
    }

    KzButton* plain;
    KzButton* defaultButton;
    KzButton* cancelButton;
};

// Mouse paths over the plain button: 1 drawn pressed, 2 drawn released, 3 clicked.
struct MousePath {
    const char* name;
    std::vector<KzPoint> moves; // between the press at the centre and the release
    KzPoint release;
    std::vector<int32_t> codes;
};

TEST_F(ButtonTest, ClickActivatesOnlyWhenReleasedInside) {
    const KzPoint inside{50, 22};
    const KzPoint outside{50, 100};
    // Dragging out and back gives 1 for the press, 2 on leaving, 1 on returning, 2 for the release
    // and 3 for the click. In the last row no move reports the pointer outside, so the position of
    // the release itself has to prevent the click.
    const MousePath paths[] = {
        {"release inside", {}, inside, {1, 2, 3}},
        {"dragged out", {outside}, outside, {1, 2}},
        {"dragged out and back", {outside, inside}, inside, {1, 2, 1, 2, 3}},
        {"released outside without moving there first", {}, outside, {1, 2}},
    };
    for (const MousePath& path : paths) {
        SCOPED_TRACE(path.name);
        dialog->heard.clear();
        press(inside.x, inside.y);
        EXPECT_TRUE(plain->looksPressed());
        for (KzPoint p : path.moves)
            move(p.x, p.y);
        release(path.release.x, path.release.y);
        EXPECT_EQ(notifyCodes(), path.codes);
        EXPECT_FALSE(plain->looksPressed());
        // The mouse must be given back on every path, clicked or not, or later input would still
        // go to this button.
        EXPECT_EQ(dialog->getCapture(), nullptr);
    }
}

TEST_F(ButtonTest, SpacePressesAndItsReleaseActivates) {
    ASSERT_EQ(dialog->focusedControl(), plain);
    keyDown(platform::VK_SPACE);
    EXPECT_TRUE(plain->looksPressed());
    // Going down only changes the look; the click waits for the key to come up.
    EXPECT_EQ(notifyCodes(), (std::vector<int32_t>{1}));
    keyUp(platform::VK_SPACE);
    EXPECT_EQ(notifyCodes(), (std::vector<int32_t>{1, 2, 3}));
}

// Enter during a held space cancels the press: the button is drawn released (2), and letting go of
// space afterwards sends no 3.
TEST_F(ButtonTest, EnterWhileSpaceIsHeldOnlyRestoresTheLook) {
    keyDown(platform::VK_SPACE);
    keyDown(platform::VK_RETURN);
    EXPECT_FALSE(plain->looksPressed());
    keyUp(platform::VK_RETURN);
    keyUp(platform::VK_SPACE);
    EXPECT_EQ(notifyCodes(), (std::vector<int32_t>{1, 2}));
    // The focused button took the Enter: the default button never saw it.
    EXPECT_FALSE(dialog->isDone());
}

TEST_F(ButtonTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    key(platform::VK_RETURN);
    EXPECT_TRUE(dialog->isDone());
    EXPECT_EQ(dialog->result(), defaultButton->id());
    // The dialog is already done here; Escape still replaces the result with the id of the cancel
    // button.
    key(platform::VK_ESCAPE);
    EXPECT_EQ(dialog->result(), cancelButton->id());
    // Neither is a click the parent hears about.
    EXPECT_TRUE(notifyCodes().empty());
}

TEST_F(ButtonTest, ClickOnTheDefaultButtonEndsTheDialogWithItsId) {
    // The centre of the default button: 100 + 80 / 2 and 10 + 24 / 2.
    click(140, 22);
    EXPECT_TRUE(dialog->isDone());
    EXPECT_EQ(dialog->result(), defaultButton->id());
}

TEST_F(ButtonTest, BevelIsRaisedAtRestAndSunkenWhilePressed) {
    const KzRect& r = kPlainRect;
    EXPECT_EQ(pixel(r.x, r.y), palette(1));
    // The last pixel inside the rect is at x + width - 1, here 89, and y + height - 1, here 33.
    // The two edge colours swap while the button is pressed.
    EXPECT_EQ(pixel(r.x + r.width - 1, r.y + r.height - 1), palette(2));
    EXPECT_EQ(pixel(r.x + 5, r.y + 3), palette(0));
    press(50, 22);
    EXPECT_EQ(pixel(r.x, r.y), palette(2));
    EXPECT_EQ(pixel(r.x + r.width - 1, r.y + r.height - 1), palette(1));
    release(50, 22);
    EXPECT_EQ(pixel(r.x, r.y), palette(1));
}

TEST_F(ButtonTest, FocusRectangleFollowsTheFocus) {
    // Inside the bevel, two pixels in: the focus frame.
    EXPECT_EQ(pixel(kPlainRect.x + 2, kPlainRect.y + 2), palette(9));
    EXPECT_EQ(pixel(kDefaultRect.x + 2, kDefaultRect.y + 2), palette(0));
    key(platform::VK_TAB);
    EXPECT_EQ(dialog->focusedControl(), defaultButton);
    EXPECT_EQ(pixel(kPlainRect.x + 2, kPlainRect.y + 2), palette(0));
    EXPECT_EQ(pixel(kDefaultRect.x + 2, kDefaultRect.y + 2), palette(9));
}

class MarkTest : public DialogTest {
protected:
    static constexpr KzRect kCheckRect{10, 40, 120, 20};
    static constexpr KzRect kRadioRect{10, 70, 120, 20};

    MarkTest() {
        check = add(new KzCheckBox(kCaptionOk, kCheckRect));
        radio = add(new KzRadioButton(kCaptionCancel, kRadioRect));
        show();
    }

    KzCheckBox* check;
    KzRadioButton* radio;
};

// The controls only report an activation; the mark changes through setChecked alone, so the parent
// decides. The second click on the check box shows that a set mark is not cleared either.
TEST_F(MarkTest, ActivationTellsTheParentAndDoesNotToggle) {
    click(20, 50);
    click(20, 80);
    key(platform::VK_SPACE); // the radio button took the focus with its click
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(radio->isChecked());
    check->setChecked(true);
    click(20, 50);
    EXPECT_TRUE(check->isChecked());
    std::vector<std::string> clicks;
    // Leaves out the notifications about the look, so one entry remains for each activation.
    for (const Heard& h : dialog->heard)
        if (h.what != "notify")
            clicks.push_back(h.what);
    EXPECT_EQ(clicks, (std::vector<std::string>{"checkbox", "radio", "radio", "checkbox"}));
}

TEST_F(MarkTest, CheckMarkAndPressedFill) {
    // The box is the rect deflated by 4 and squared; the mark's first stroke starts 3 pixels in,
    // half way down.
    const KzRect box{kCheckRect.x + 4, kCheckRect.y + 4, 12, 12};
    const int32_t markX = box.x + 3;
    const int32_t markY = box.y + box.height / 2;
    EXPECT_EQ(pixel(markX, markY), palette(0));
    check->setChecked(true);
    EXPECT_EQ(pixel(markX, markY), palette(3));
    check->setChecked(false);
    press(20, 50);
    EXPECT_EQ(pixel(markX, markY), palette(1)); // pressed while unchecked: the white box
    release(20, 50);
    EXPECT_EQ(pixel(markX, markY), palette(0));
}

TEST_F(MarkTest, RadioDotWhenChecked) {
    // The same square as for the check box; 6 is half its side, so the probe hits the centre of
    // the dot at (20, 80).
    const int32_t cx = kRadioRect.x + 4 + 6;
    const int32_t cy = kRadioRect.y + 4 + 6;
    EXPECT_EQ(pixel(cx, cy), palette(0));
    radio->setChecked(true);
    EXPECT_EQ(pixel(cx, cy), palette(3));
    radio->setEnabled(false);
    // Disabling keeps the dot and changes only its colour.
    EXPECT_EQ(pixel(cx, cy), palette(4));
}

} // namespace
