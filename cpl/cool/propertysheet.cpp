/*
 * Implements a tabbed or wizard dialog whose controls are built at the first show, from the pages
 * and modes set until then. Page changes end in SetActivePage, which swaps the visible page and
 * brings the tab selection in line. Asking the old page is left to the callers: the tab handler
 * and the Back and Next buttons do it first. Controls are found by id at each use, so a
 * replacement carrying the same id takes over.
 */
#include "cpl/cool/propertysheet.h"

#include "cpl/cool/coolid.h"

#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace cool {

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTabHeight = 22;

} // namespace

PropertyPage::PropertyPage(const QString& caption, QWidget* parent) : QWidget(parent) {
    setWindowTitle(caption);
}

PropertySheet* PropertyPage::sheet() const {
    return dynamic_cast<PropertySheet*>(parentWidget());
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_firstPage(firstPage) {
    setWindowTitle(caption);
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->setParent(this);
    // An explicit hide keeps the page from appearing along with the sheet when the sheet is shown.
    page->hide();
    m_pages.push_back(page);
    // Before the first show there is no tab control, and createTabs adds the tabs of these pages
    // later. The caption is read once, so it must be set before this point.
    if (QTabBar* tabs = tabControl())
        tabs->addTab(page->windowTitle());
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

int PropertySheet::GetActiveIndex() const {
    auto it = std::find(m_pages.begin(), m_pages.end(), m_active);
    return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

bool PropertySheet::SetActivePage(int index) {
    PropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (m_active && m_active != page)
        m_active->hide();
    m_active = page;
    page->setGeometry(pageArea());
    page->show();
    page->OnSetActive();
    // When code changes the page, the tab has to follow without its signal running the handler and
    // asking the page again. When the user clicked the tab, the index already matches and nothing
    // is done.
    if (QTabBar* tabs = tabControl(); tabs && tabs->currentIndex() != index) {
        QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
    return true;
}

QTabBar* PropertySheet::tabControl() const {
    return qobject_cast<QTabBar*>(controlById(this, kTabControlId));
}

void PropertySheet::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        // Set before the call, so a further show event during OnInitDialog cannot build the
        // controls twice.
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

QRect PropertySheet::pageArea() const {
    QSize largest(0, 0);
    // Width and height grow separately: pages of 300x200 and 250x240 give 300x240. With tabs, that
    // area starts at (11, 33).
    for (PropertyPage* page : m_pages)
        largest = largest.expandedTo(page->size());
    int top = m_wizard ? kMargin : kMargin + kTabHeight + 4;
    return QRect(kMargin + 4, top, largest.width(), largest.height());
}

void PropertySheet::createTabs() {
    auto* tabs = new QTabBar(this);
    setControlId(tabs, kTabControlId);
    tabs->setDrawBase(false);
    for (PropertyPage* page : m_pages)
        tabs->addTab(page->windowTitle());
    QRect area = pageArea();
    // The tab control surrounds the page area by four pixels on the right and below. For a 300x240
    // area it is 308 by 270 at (7, 7).
    tabs->setGeometry(kMargin, kMargin, area.width() + 8, area.bottom() + 5 - kMargin);
    tabs->lower(); // the pages stand on its display area
    // Connected last, because adding the first tab selects it and emits currentChanged, which must
    // not activate a page yet.
    connectTabControl(tabs);
}

void PropertySheet::connectTabControl(QTabBar* tabs) {
    connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
        int previous = GetActiveIndex();
        // The tab bar has already moved when this runs, so a refusal puts the old tab back with
        // signals blocked to avoid a second round.
        if (m_active && index != previous && !m_active->OnKillActive()) {
            QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(previous);
            return;
        }
        SetActivePage(index);
    });
}

void PropertySheet::createButtons() {
    std::vector<std::pair<int, QString>> buttons;
    if (m_wizard)
        buttons = {{kBackId, "< Back"}, {kNextId, "Next >"}, {kFinishId, "Finish"}, {2, "Cancel"}};
    else
        buttons = {{1, "OK"}, {2, "Cancel"}, {kApplyId, "Apply"}};
    if (m_help)
        buttons.push_back({kHelpId, "Help"});
    QRect area = pageArea();
    int y = area.bottom() + 5 + kMargin;
    // Right-aligns the row with the tab control. Three buttons take 3 * 81 - 6 = 237 pixels, so
    // with an area whose right is 310 the row starts at x 78 and ends at 314.
    int x = area.right() + 5 - int(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(text, this);
        setControlId(button, id);
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        button->setDefault(id == 1 || id == kNextId);
        // Buttons in a QDialog are auto-default unless told otherwise, and focus would then move
        // the default away from OK or Next.
        button->setAutoDefault(false);
        connectButton(button, id);
        x += kButtonWidth + kButtonGap;
    }
    resize(area.right() + 5 + kMargin, y + kButtonHeight + kMargin);
}

void PropertySheet::connectButton(QWidget* button, int id) {
    if (auto* push = qobject_cast<QAbstractButton*>(button))
        connect(push, &QAbstractButton::clicked, this, [this, id] { OnButton(id); });
}

void PropertySheet::OnInitDialog() {
    for (PropertyPage* page : m_pages)
        page->setGeometry(pageArea());
    if (!m_wizard)
        createTabs();
    createButtons();
    // The tabs must exist by now for the selection to follow. A start page of 5 among three pages
    // becomes 2; the inner max keeps the clamp bounds valid with no pages, where SetActivePage(0)
    // just returns false.
    SetActivePage(std::clamp(m_firstPage, 0, std::max(GetPageCount() - 1, 0)));
}

void PropertySheet::OnButton(int id) {
    int index = GetActiveIndex();
    switch (id) {
    case 1:
    case kFinishId:
        for (PropertyPage* page : m_pages)
            page->OnApply();
        accept();
        break;
    case 2:
        reject();
        break;
    case kApplyId:
        for (PropertyPage* page : m_pages)
            page->OnApply();
        break;
    case kBackId:
    case kNextId:
        // The page is asked before the index is checked. Next on the last page or Back on the
        // first then gives an index out of range, and SetActivePage leaves the page as it is.
        if (m_active && !m_active->OnKillActive())
            break;
        SetActivePage(index + (id == kNextId ? 1 : -1));
        break;
    default:
        break;
    }
}

} // namespace cool
