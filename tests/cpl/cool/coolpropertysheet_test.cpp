// The skinnable sheet: it takes over its tab control and standard buttons (a missing Help button
// is skipped), pages continue the sheet's background, and the tab control decides whether the user
// may change pages.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/cooltabctrl.h"
#include "tests/cpl/cool/coolfixture.h"

#include "platform/controls/tabcontrol.h"

#include <gtest/gtest.h>

using namespace cool;
using namespace platform;

namespace {

// A page of 200 × 120 pixels in the sheet's font (dialog units of 1.5 × 1.625 pixels).
std::vector<std::uint8_t> pageTemplate() {
    // 133 * 1.5 is 199.5 and 74 * 1.625 is 120.25, which round to the 200 × 120 pixels.
    DialogTemplate t(WS_CHILD | DS_SETFONT, 0, {0, 0, 133, 74}, "");
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

// Stands in for a page with unsaved or invalid input: it answers the question whether it may be
// left with a switch the test sets, and counts the questions. The base class's own handler is not
// called.
class Page : public CCoolPropertyPage {
public:
    explicit Page(std::string caption) : CCoolPropertyPage(pageTemplate(), std::move(caption)) {}
    bool OnKillActive() override {
        ++asked;
        return mayLeave;
    }
    bool mayLeave = true;
    // Raised before the answer is given, so refusals count as well.
    int asked = 0;
};

// A sheet whose Help button is gone before the skinnable sheet takes the buttons over.
class SheetWithoutHelp : public CCoolPropertySheet {
public:
    using CCoolPropertySheet::CCoolPropertySheet;

protected:
    bool OnInitDialog() override {
        // Must come before the base class's OnInitDialog, which takes the buttons over; afterwards
        // there would be no missing button to skip.
        destroyWindow(GetDlgItem(kHelpId));
        return CCoolPropertySheet::OnInitDialog();
    }
};

// The Help button as the sheet has it.
enum class Help { kShown, kHidden, kMissing };

// Holds one sheet with three pages. Tests that only need a running sheet call open(), which shows
// it modeless; the modal test calls build() and runs the sheet itself.
class Sheet : public ::testing::Test {
protected:
    // May be called again in the same test: the new sheet replaces the old one and gets the same
    // three page objects, so the earlier sheet's window must be closed by then.
    void build(Help help = Help::kHidden) {
        if (help == Help::kMissing)
            m_sheet = std::make_unique<SheetWithoutHelp>("Sheet");
        else
            m_sheet = std::make_unique<CCoolPropertySheet>("Sheet");
        m_sheet->SetFlags(help == Help::kShown ? PSH_HASHELP : 0);
        for (auto* page : {&m_first, &m_second, &m_third})
            m_sheet->AddPage(page);
        // Given in the sheet's own pixels; pages are expected to get it shifted by their position.
        m_sheet->scheme().SetLightPoint({60, 30});
    }
    void open() {
        build();
        ASSERT_TRUE(m_sheet->Create());
        m_sheet->ShowWindow(SW_SHOW);
        // Injected keys go to the foreground window, so the sheet has to be in front.
        setForegroundWindow(m_sheet->GetSafeHwnd());
    }
    CCoolTabCtrl* tabs() const { return m_sheet->coolTabControl(); }
    Rect tabRect(int index) const {
        Rect rect;
        tabs()->GetItemRect(index, &rect);
        return rect;
    }
    // `point` is in the tab control's client pixels. The waiting messages are handled before this
    // returns, so callers can check the result at once.
    void clickAt(Point point) {
        injectMouseButton(tabs()->GetSafeHwnd(), MouseButton::Left, true, point.x, point.y);
        injectMouseButton(tabs()->GetSafeHwnd(), MouseButton::Left, false, point.x, point.y);
        arcus_test::pumpWaiting();
    }
    void clickTab(int index) { clickAt(centreOf(tabRect(index))); }
    // Null when the control's window object is not a CCoolButton, which is how the tests tell a
    // button that was taken over from a plain one.
    CCoolButton* button(int id) const {
        return dynamic_cast<CCoolButton*>(fw::CWindow::FromHandle(m_sheet->GetDlgItem(id)));
    }

    Page m_first{"First"};
    Page m_second{"Second"};
    Page m_third{"Third"};
    // Declared after the pages, so it is destroyed first and the pages it was given pointers to
    // still exist then.
    std::unique_ptr<CCoolPropertySheet> m_sheet;
};

TEST_F(Sheet, StandardButtonsAndTabsBecomeSkinnable) {
    for (Help help : {Help::kShown, Help::kHidden, Help::kMissing}) {
        build(help);
        bool checked = false;
        // Queued before DoModal, which returns only when the sheet ends; the checks run inside its
        // message loop. `checked` proves that they ran at all, and the locals captured by
        // reference live until DoModal is back.
        arcus_test::later(10, [&] {
            checked = true;
            ASSERT_NE(tabs(), nullptr);
            EXPECT_EQ(tabs()->GetDlgCtrlID(), fw::CPropertySheet::kTabControlId);
            EXPECT_EQ(tabs()->GetItemCount(), 3);
            for (int id : {1, 2, fw::CPropertySheet::kApplyId}) {
                ASSERT_NE(button(id), nullptr) << id;
                EXPECT_TRUE(button(id)->IsWindowVisible());
            }
            EXPECT_EQ(button(1)->GetWindowText(), "OK");
            // The system's sheet has a Help button, hidden unless asked for; a missing one is skipped.
            Hwnd helpButton = m_sheet->GetDlgItem(fw::CPropertySheet::kHelpId);
            EXPECT_EQ(helpButton != 0, help != Help::kMissing);
            if (helpButton) {
                ASSERT_NE(button(fw::CPropertySheet::kHelpId), nullptr);
                EXPECT_EQ(button(fw::CPropertySheet::kHelpId)->IsWindowVisible(), help == Help::kShown);
            }
            // Walks all direct children rather than the known ids, so a plain button left beside
            // its replacement is noticed through the cast or through the count.
            int buttons = 0;
            for (Hwnd child = getWindow(m_sheet->GetSafeHwnd(), GW_CHILD); child;
                 child = getWindow(child, GW_HWNDNEXT)) {
                char name[32] = {};
                getClassName(child, name, sizeof name);
                if (std::string(name) == "Button") {
                    ++buttons;
                    EXPECT_NE(dynamic_cast<CCoolButton*>(fw::CWindow::FromHandle(child)), nullptr)
                        << "the plain button " << getDlgCtrlID(child) << " is gone";
                }
            }
            // OK, Cancel and Apply make three; a hidden Help button still exists and makes four.
            EXPECT_EQ(buttons, help == Help::kMissing ? 3 : 4);
            // The replaced Cancel still ends the sheet.
            Hwnd cancel = button(2)->GetSafeHwnd();
            injectMouseButton(cancel, MouseButton::Left, true, 4, 4);
            injectMouseButton(cancel, MouseButton::Left, false, 4, 4);
        });
        EXPECT_EQ(m_sheet->DoModal(), IDCANCEL) << int(help);
        EXPECT_TRUE(checked);
        // The window must be gone before the next round reuses the pages.
        EXPECT_FALSE(m_sheet->IsWindow());
    }
}

TEST_F(Sheet, PagesContinueTheSheetsBackground) {
    open();
    m_sheet->scheme().SetColorSet({0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, 9});
    // Changing the sheet's scheme alone is not enough for the pages; this call hands the new
    // colours on to them.
    m_sheet->ApplyColorsToChildren();
    Rect page = m_first.GetRectInParent();
    // Shifting the light point by the page's position keeps the gradient's centre at the same
    // place on screen: a page at (10, 25) would get (50, 5).
    EXPECT_EQ(m_first.scheme().GetLightPoint(), (Point{60 - page.left, 30 - page.top}));
    EXPECT_EQ(m_first.scheme().GetColor(kBackgroundShadow), m_sheet->scheme().GetColor(kBackgroundShadow));
    cool_test::Shot shown = cool_test::shot(m_first.GetSafeHwnd());
    // Held in a DC only now: a bitmap is in one DC at a time, and the page copies from it.
    fw::CBitmapDC background = fw::CBitmapDC::adopting(m_sheet->background());
    // The page has no controls, so its whole client area must equal the part of the sheet's
    // background it covers.
    EXPECT_EQ(shown, cool_test::crop(cool_test::shot(background), page));
}

TEST_F(Sheet, ClickingBesideTheTabsChangesNothing) {
    open();
    Rect last = tabRect(2);
    // Makes sure that the click 8 pixels beside the last tab still falls on the tab control and
    // not outside it.
    ASSERT_LT(last.right + 10, tabs()->GetClientRect().right);
    clickAt({last.right + 8, centreOf(last).y});
    EXPECT_EQ(tabs()->GetCurSel(), 0);
    EXPECT_EQ(m_sheet->GetActivePage(), &m_first);
    // A click that hits no tab must not even ask the page whether it may be left.
    EXPECT_EQ(m_first.asked, 0);
    clickTab(1);
    EXPECT_EQ(tabs()->GetCurSel(), 1);
    EXPECT_EQ(m_sheet->GetActivePage(), &m_second);
    EXPECT_EQ(m_first.asked, 1) << "asked once, by the tab control";
}

TEST_F(Sheet, APageThatRefusesToBeLeftKeepsItsTab) {
    open();
    m_first.mayLeave = false;
    clickTab(2);
    EXPECT_EQ(tabs()->GetCurSel(), 0);
    EXPECT_EQ(m_sheet->GetActivePage(), &m_first);
    EXPECT_TRUE(m_first.IsWindowVisible());
    // The third page may never have got a window, since it was not shown yet, so that is tested
    // first.
    EXPECT_FALSE(m_third.IsWindow() && m_third.IsWindowVisible());
    tabs()->SetFocus();
    injectKey(VK_RIGHT, true);
    injectKey(VK_RIGHT, false);
    arcus_test::pumpWaiting();
    EXPECT_EQ(tabs()->GetCurSel(), 0) << "nor by keys";
    // The same click now succeeds, which shows that the refusals left the tab control usable.
    m_first.mayLeave = true;
    clickTab(2);
    EXPECT_EQ(m_sheet->GetActivePage(), &m_third);
}

TEST_F(Sheet, DisabledTabsCannotBeChosen) {
    open();
    tabs()->SetTabDisabled(1, true);
    clickTab(1);
    EXPECT_EQ(tabs()->GetCurSel(), 0);
    // A disabled tab is turned down before the current page is asked.
    EXPECT_EQ(m_first.asked, 0);
    tabs()->SetTabDisabled(1, false);
    clickTab(1);
    EXPECT_EQ(tabs()->GetCurSel(), 1);
}

} // namespace
