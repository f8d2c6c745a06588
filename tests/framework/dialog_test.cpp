// Dialogs from templates in memory: OnInitDialog sees the template's controls, data exchange moves
// members and controls both ways and a value that does not pass keeps the dialog open, OK and
// Cancel end it with their ids, and ending the modal windows above one ends them innermost first,
// the system's colour chooser among them.

#include "framework/commondialogs.h"
#include "framework/dataexchange.h"
#include "framework/dialog.h"

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/messagebox/messagebox.h"
#include "platform/window/input.h"
#include "tests/support/temp_machine.h"
#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace platform;

namespace {

// The tests run a Form made from a template in memory and act on it from inside its own modal
// loop. DoModal returns only when the dialog has ended, so the steps are scheduled with later
// before the call. The steps read and set the controls through the system's calls and post clicks,
// DoDataExchange carries the values between controls and members, and the members are checked once
// DoModal is back.
constexpr int kName = 100;
constexpr int kCount = 101;
constexpr int kCheck = 102;
// The three radio buttons take the ids 103 to 105 in a row. The exchange gets only this first id
// and works with an index from 0 to 2.
constexpr int kFirstRadio = 103;

std::vector<std::uint8_t> formTemplate() {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, {0, 0, 160, 100}, "Form");
    t.add(kClassEdit, "", kName, {5, 5, 100, 17}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
    t.add(kClassEdit, "", kCount, {5, 20, 100, 32}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    t.add(kClassButton, "Check", kCheck, {5, 35, 100, 45}, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX);
    // Only the first button carries WS_GROUP, which makes the three one group. The group lasts
    // until the next control with that style, the OK button below.
    for (int i = 0; i < 3; ++i)
        t.add(kClassButton, "Radio", kFirstRadio + i, {5, 48 + 10 * i, 100, 56 + 10 * i},
              WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0));
    t.add(kClassButton, "OK", IDOK, {110, 5, 150, 19}, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {110, 22, 150, 36}, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    auto bytes = t.bytes();
    // Copied into a vector of its own, because the template object ends with this function.
    return {bytes.begin(), bytes.end()};
}

class Form : public CDialog {
public:
    Form() : CDialog(formTemplate()) {}
    bool OnInitDialog() override {
        // Looked up before the base class runs, so the flag tells whether the controls already
        // exist on entry. The first control and the last radio button stand for the whole
        // template.
        controlsAtInit = GetDlgItem(kName) && GetDlgItem(kFirstRadio + 2);
        return CDialog::OnInitDialog();
    }
    // The order counts: the name is moved before the number, so a number that does not pass leaves
    // the new name already in its member.
    void DoDataExchange(CDataExchange& dx) override {
        exchangeText(dx, kName, name);
        exchangeInt(dx, kCount, count);
        exchangeCheck(dx, kCheck, check);
        exchangeRadio(dx, kFirstRadio, radio);
    }
    std::string name = "first";
    int count = 7;
    int check = 1;
    int radio = 2;
    bool controlsAtInit = false;
};

// Posted, not sent: the step returns first and the dialog's loop handles the clicks afterwards, in
// the order they were posted.
void click(const CWindow& dialog, int id) {
    postMessage(dialog.GetDlgItem(id), BM_CLICK, 0, 0);
}

TEST(Dialog, DataGoesIntoTheControlsAndComesBackWithOk) {
    arcus_test::TempMachine machine;
    Form form;
    arcus_test::later(20, [&] {
        EXPECT_EQ(getDlgItemText(form.GetSafeHwnd(), kName), "first");
        EXPECT_EQ(getDlgItemText(form.GetSafeHwnd(), kCount), "7");
        EXPECT_EQ(isDlgButtonChecked(form.GetSafeHwnd(), kFirstRadio + 2), BST_CHECKED);
        setDlgItemText(form.GetSafeHwnd(), kName, "second");
        setDlgItemText(form.GetSafeHwnd(), kCount, "-12");
        click(form, kCheck);
        click(form, kFirstRadio);
        // Scheduled separately, to let the loop work off the check box and radio clicks before OK
        // collects the values.
        arcus_test::later(20, [&] { click(form, IDOK); });
    });
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_TRUE(form.controlsAtInit);
    EXPECT_EQ(form.name, "second");
    EXPECT_EQ(form.count, -12);
    // The box starts checked, so the single click clears it; the radio index likewise goes from 2
    // to 0.
    EXPECT_EQ(form.check, BST_UNCHECKED);
    EXPECT_EQ(form.radio, 0);
    EXPECT_EQ(form.GetSafeHwnd(), 0u) << "gone with its loop";
}

TEST(Dialog, AValueThatDoesNotPassKeepsItOpenAndCancelTakesNothing) {
    arcus_test::TempMachine machine;
    Form form;
    arcus_test::later(20, [&] {
        setDlgItemText(form.GetSafeHwnd(), kCount, "many");
        setDlgItemText(form.GetSafeHwnd(), kName, "kept?");
        click(form, IDOK);
        arcus_test::later(50, [&] {
            EXPECT_TRUE(form.IsWindowVisible()) << "still open";
            // The focus has moved to the control whose value did not pass.
            EXPECT_EQ(getFocus(), form.GetDlgItem(kCount));
            click(form, IDCANCEL);
        });
    });
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    // The complaint appears as a recorded message box, exactly one, as Cancel checks no values.
    auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter an integer.");
    EXPECT_EQ(form.count, 7);
    EXPECT_EQ(form.name, "kept?") << "taken before the failing value";
}

TEST(Dialog, EndingTheModalWindowsAboveOneEndsThemInnermostFirst) {
    arcus_test::TempMachine machine;
    Form outer, inner;
    std::intptr_t innerResult = 0;
    int chooser = -1;
    int ended = 0;
    // The loops nest: the outer dialog's loop runs this step, which stays inside inner.DoModal;
    // that loop runs the next step, which stays inside the colour chooser.
    arcus_test::later(20, [&] {
        inner.SetParentWindow(&outer);
        arcus_test::later(20, [&] {
            // Must be scheduled before the chooser opens, since nothing after its DoModal runs
            // until it has ended.
            arcus_test::later(50, [&] { ended = EndModalWindowsAbove(nullptr); });
            CColorDialog colors(0x123456, CC_FULLOPEN, &inner);
            chooser = colors.DoModal();
        });
        innerResult = inner.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(chooser, IDCANCEL);
    // With no window given to stop at, the chooser, the inner and the outer dialog are all ended,
    // each with IDCANCEL.
    EXPECT_EQ(ended, 3);
}

} // namespace
