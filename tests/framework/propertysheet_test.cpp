// Property sheets: the pages hear that they come to the front and are left, in that order; a page
// that refuses to be left stays in front; OnInitDialog runs once the first page exists and before
// the sheet shows; OK and Cancel end the modal sheet with their ids, EndDialog with its own
// result, and a hidden sheet goes on running.

#include "framework/propertysheet.h"

#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "tests/support/temp_machine.h"
#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;
using namespace platform;

namespace {

// The pages and the sheet write what they hear into one shared list, so the order of calls across
// all of them can be compared as a whole. The fixture adds both pages to the sheet; each test
// schedules its steps with later and then enters DoModal, whose loop runs them. A page's mayLeave
// decides whether it can be left.
std::vector<std::uint8_t> pageTemplate(const std::string& caption) {
    DialogTemplate t(WS_CHILD | WS_CAPTION, 0, {0, 0, 120, 60}, caption);
    t.add(kClassButton, "Push", 1000, {5, 5, 50, 19}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

class Page : public CPropertyPage {
public:
    Page(const char* name, std::vector<std::string>& heard)
        : CPropertyPage(pageTemplate(name)), m_name(name), m_heard(heard) {}
    bool OnSetActive() override {
        m_heard.push_back(m_name + " set");
        return true;
    }
    // Noted before the answer is given, so a refused attempt also leaves a "kill" in the list,
    // with no "set" after it.
    bool OnKillActive() override {
        m_heard.push_back(m_name + " kill");
        return mayLeave;
    }
    bool mayLeave = true;

private:
    std::string m_name;
    // A reference to the fixture's list, which has to outlive the page; the sheet holds it the
    // same way.
    std::vector<std::string>& m_heard;
};

class Sheet : public CPropertySheet {
public:
    explicit Sheet(std::vector<std::string>& heard) : CPropertySheet("Sheet"), m_heard(heard) {}
    // Writes down the state at the moment of the call: whether there is an active page yet and
    // whether the sheet already shows.
    bool OnInitDialog() override {
        m_heard.push_back(std::string("init page=") + (GetActivePage() ? "yes" : "no") +
                          " visible=" + (IsWindowVisible() ? "yes" : "no"));
        return true;
    }

private:
    std::vector<std::string>& m_heard;
};

// The order of the members matters. The list comes before the pages and the sheet that refer to
// it, and the sheet comes last, so it is destroyed before the pages it was given by pointer.
class SheetTest : public ::testing::Test {
protected:
    SheetTest() : first("First", heard), second("Second", heard), sheet(heard) {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
    }
    arcus_test::TempMachine machine;
    std::vector<std::string> heard;
    Page first;
    Page second;
    Sheet sheet;
};

TEST_F(SheetTest, PagesHearTheirTurnsAndOkEndsIt) {
    first.mayLeave = false;
    arcus_test::later(20, [&] {
        EXPECT_TRUE(sheet.IsWindowVisible());
        EXPECT_FALSE(sheet.SetActivePage(1)) << "the first page refuses";
        EXPECT_EQ(sheet.GetActivePage(), &first);
        first.mayLeave = true;
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Posted, so that the step is over before the sheet begins to end.
        postMessage(sheet.GetDlgItem(IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The first "First kill" is the refused change and the second the allowed one, which alone is
    // followed by "Second set". The last "Second kill" comes from OK, which asks the active page
    // as well.
    const std::vector<std::string> expected{
        "First set", "init page=yes visible=no", "First kill", "First kill", "Second set", "Second kill"};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(sheet.IsWindow());
}

TEST_F(SheetTest, EndDialogEndsItWithItsResultAndAHiddenSheetRunsOn) {
    sheet.SetStartPage(1);
    arcus_test::later(20, [&] {
        sheet.ShowWindow(SW_HIDE);
        // The wait gives a loop that ended on hiding time to do so, before the sheet is asked
        // whether it still runs.
        arcus_test::later(30, [&] {
            EXPECT_TRUE(sheet.isRunningModal());
            EXPECT_EQ(sheet.GetActivePage(), &second);
            // 7 is no button's id here, which shows that DoModal hands back the given result
            // unchanged.
            sheet.EndDialog(7);
        });
    });
    EXPECT_EQ(sheet.DoModal(), 7);

    Sheet cancelled(heard);
    // The first page is used again in another sheet, after the modal run of the earlier one has
    // ended.
    cancelled.AddPage(&first);
    arcus_test::later(20, [&] { postMessage(cancelled.GetDlgItem(IDCANCEL), BM_CLICK, 0, 0); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

} // namespace
