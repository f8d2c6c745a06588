// The skinnable sheet: it takes over its tab control and standard buttons (a missing Help button
// is skipped), pages continue the sheet's background, and the tab control decides whether the user
// may change pages.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/cooltabctrl.h"
#include "tests/cpl/cool/coolfixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace cool;

namespace {

// It counts how often leaving it was asked for and answers with mayLeave, so a test can tell a
// refused change from one where the page was not consulted.
class Page : public CCoolPropertyPage {
public:
    explicit Page(const QString& caption) : CCoolPropertyPage(caption) { resize(200, 120); }
    bool OnKillActive() override {
        ++asked;
        return mayLeave;
    }
    bool mayLeave = true;
    int asked = 0;
};

class Sheet : public ::testing::Test {
protected:
    // May run more than once in a test: assigning m_sheet destroys the previous sheet with its
    // pages, and the three pointers already name the new pages by then. The Help button is chosen
    // before show(), since the standard buttons are checked as soon as build() returns.
    void build(bool help) {
        m_first = new Page("First");
        m_second = new Page("Second");
        m_third = new Page("Third");
        m_sheet = std::make_unique<CCoolPropertySheet>("Sheet");
        m_sheet->SetHelpButton(help);
        for (auto* page : {m_first, m_second, m_third})
            m_sheet->AddPage(page);
        m_sheet->scheme().SetLightPoint({60, 30});
        m_sheet->show();
    }
    CCoolTabCtrl* tabs() const { return m_sheet->coolTabControl(); }
    void clickTab(int index) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
    }

    Page* m_first = nullptr; // owned by the sheet
    Page* m_second = nullptr;
    Page* m_third = nullptr;
    std::unique_ptr<CCoolPropertySheet> m_sheet;
};

TEST_F(Sheet, StandardButtonsAndTabsBecomeSkinnable) {
    // Each round builds its own sheet, so the Cancel click that hides the first one does not
    // affect the second.
    for (bool help : {false, true}) {
        build(help);
        ASSERT_NE(tabs(), nullptr);
        EXPECT_EQ(controlId(tabs()), PropertySheet::kTabControlId);
        EXPECT_EQ(tabs()->count(), 3);
        for (int id : {1, 2, PropertySheet::kApplyId}) {
            auto* button = dynamic_cast<CCoolButton*>(controlById(m_sheet.get(), id));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isVisible());
        }
        EXPECT_EQ(dynamic_cast<CCoolButton*>(controlById(m_sheet.get(), 1))->text(), "OK");
        EXPECT_EQ(controlById(m_sheet.get(), PropertySheet::kHelpId) != nullptr, help);
        // The skinned buttons are counted here as well: OK, Cancel and Apply make 3, and Help
        // makes 4. A plain button left beside its replacement would raise the number.
        EXPECT_EQ(m_sheet->findChildren<QPushButton*>().size(), help ? 4 : 3) << "the plain buttons are gone";
        // The replaced Cancel still ends the sheet.
        QTest::mouseClick(dynamic_cast<CCoolButton*>(controlById(m_sheet.get(), 2)), Qt::LeftButton);
        EXPECT_FALSE(m_sheet->isVisible());
    }
}

TEST_F(Sheet, PagesContinueTheSheetsBackground) {
    build(false);
    // The colours go to the sheet's scheme alone; ApplyColorsToChildren() has to carry them to the
    // pages before the comparisons below.
    m_sheet->scheme().SetColorSet({0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, 9});
    m_sheet->ApplyColorsToChildren();
    // The light point is one spot on the sheet, expressed in the page's own coordinates. For a
    // page at (10, 25) the sheet's (60, 30) becomes (50, 5).
    EXPECT_EQ(m_first->scheme().GetLightPoint(), QPoint(60, 30) - m_first->pos());
    EXPECT_EQ(m_first->scheme().GetColor(kBackgroundShadow), m_sheet->scheme().GetColor(kBackgroundShadow));
    QImage page = cool_test::shot(m_first);
    // Compared pixel by pixel with the cut-out of the sheet's background under the page, so a
    // gradient that started afresh at the page's corner would fail.
    EXPECT_EQ(page, m_sheet->background().copy(m_first->geometry()));
}

TEST_F(Sheet, ClickingBesideTheTabsChangesNothing) {
    build(false);
    QRect last = tabs()->tabRect(2);
    // The click lands 8 pixels past the last tab. This makes sure that the point is still on the
    // tab control, as otherwise the test would prove nothing.
    ASSERT_LT(last.right() + 10, tabs()->width());
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, QPoint(last.right() + 8, last.center().y()));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(m_sheet->GetActivePage(), m_first);
    // A click that hits no tab must not even ask the page.
    EXPECT_EQ(m_first->asked, 0);
    clickTab(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(m_sheet->GetActivePage(), m_second);
    // A sheet that repeated the question after the tab control had put it would make this 2.
    EXPECT_EQ(m_first->asked, 1) << "asked once, by the tab control";
}

TEST_F(Sheet, APageThatRefusesToBeLeftKeepsItsTab) {
    build(false);
    m_first->mayLeave = false;
    clickTab(2);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(m_sheet->GetActivePage(), m_first);
    EXPECT_TRUE(m_first->isVisible());
    EXPECT_FALSE(m_third->isVisible());
    QTest::keyClick(tabs(), Qt::Key_Right);
    EXPECT_EQ(tabs()->currentIndex(), 0) << "nor by keys";
    m_first->mayLeave = true;
    clickTab(2);
    EXPECT_EQ(m_sheet->GetActivePage(), m_third);
}

TEST_F(Sheet, DisabledTabsCannotBeChosen) {
    build(false);
    tabs()->SetTabDisabled(1, true);
    clickTab(1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    // The disabled tab is turned down before the active page is asked, so a page with side effects
    // in OnKillActive() sees nothing of the click.
    EXPECT_EQ(m_first->asked, 0);
    tabs()->SetTabDisabled(1, false);
    clickTab(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
}

} // namespace
