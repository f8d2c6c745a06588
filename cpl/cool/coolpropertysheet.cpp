/*
 * Swaps the plain controls that the base sheet has built for skinned ones and makes the pages
 * continue the sheet's background. In the sheet's OnInitDialog the base must run first, then the
 * replacement, then the colouring, so that the colours reach the new controls. A page fetches its
 * colours at its first show and cuts its background out of the sheet's image at its own geometry.
 */
#include "cpl/cool/coolpropertysheet.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/cooltabctrl.h"

#include <QPainter>
#include <QPushButton>
#include <QTabBar>

namespace cool {

CCoolPropertyPage::CCoolPropertyPage(const QString& caption, QWidget* parent)
    : PropertyPage(caption, parent), CCoolContainer(this) {}

void CCoolPropertyPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter);
}

void CCoolPropertyPage::resizeEvent(QResizeEvent* event) {
    PropertyPage::resizeEvent(event);
    OnColorsChanged();
}

void CCoolPropertyPage::showEvent(QShowEvent* event) {
    // The flag goes up before the call, so a show event that arrives during the set-up cannot
    // start it again.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    PropertyPage::showEvent(event);
}

void CCoolPropertyPage::OnInitDialog() {
    // The light point is set after the parent's colours because it has to be shifted into page
    // coordinates: a sheet point of (100, 40) seen from a page at (10, 30) becomes (90, 10).
    TakeParentColors(scheme(), parentWidget());
    if (auto* sheet = dynamic_cast<CCoolPropertySheet*>(parentWidget()))
        scheme().SetLightPoint(sheet->scheme().GetLightPoint() - pos());
    ApplyColorsToChildren();
}

QImage CCoolPropertyPage::paintBackground() {
    auto* sheet = dynamic_cast<CCoolPropertySheet*>(parentWidget());
    if (!sheet)
        return CCoolContainer::paintBackground();
    return sheet->background().copy(geometry());
}

CCoolPropertySheet::CCoolPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : PropertySheet(caption, parent, firstPage), CCoolContainer(this) {}

CCoolTabCtrl* CCoolPropertySheet::coolTabControl() const {
    return dynamic_cast<CCoolTabCtrl*>(tabControl());
}

void CCoolPropertySheet::OnInitDialog() {
    PropertySheet::OnInitDialog();
    if (!IsWizard())
        takeOverTabControl();
    std::vector<int> ids{1, 2, kApplyId, kHelpId};
    if (IsWizard())
        ids.insert(ids.end(), {kNextId, kBackId, kFinishId});
    for (int id : ids)
        replaceButton(id);
    ApplyColorsToChildren();
}

void CCoolPropertySheet::takeOverTabControl() {
    QTabBar* plain = tabControl();
    if (!plain)
        return;
    // The plain bar is read out before it is deleted. The signal is connected after the tabs and
    // the index are set, so filling the new bar does not call SetActivePage.
    auto* tabs = new CCoolTabCtrl(this);
    for (int i = 0; i < plain->count(); ++i)
        tabs->addTab(plain->tabText(i));
    tabs->setGeometry(plain->geometry());
    tabs->setFont(plain->font());
    tabs->setCurrentIndex(plain->currentIndex());
    delete plain;
    setControlId(tabs, kTabControlId);
    // The control asks the active page itself before it changes; the sheet then only follows.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { SetActivePage(index); });
    tabs->lower();
    tabs->show();
}

void CCoolPropertySheet::replaceButton(int id) {
    auto* plain = qobject_cast<QPushButton*>(controlById(this, id));
    if (!plain)
        return;
    auto* button =
        new CCoolButton(plain->text(), plain->isDefault() ? bs::kDefPushButton : bs::kPushButton, this);
    button->setGeometry(plain->geometry());
    button->setEnabled(plain->isEnabled());
    button->setFont(plain->font());
    // The old button goes before its id is handed on, so the two never share it. Its connections
    // end with it, hence connectButton for the new one.
    delete plain;
    setControlId(button, id);
    connectButton(button, id);
    button->show();
}

void CCoolPropertySheet::ApplyColorsToChildren() {
    const CCoolColorScheme& s = scheme();
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Pages first, with the sheet's own light point: they continue the sheet's background.
    for (QWidget* child : children)
        if (auto* page = dynamic_cast<CCoolPropertyPage*>(child))
            GiveColorSet(page, s, s.GetLightPoint() - page->pos());
    for (QWidget* child : children) {
        // Pages are left out here, or they would lose the shifted light point given to them above.
        CCoolSkinnable* target = skinnable(child);
        if (target && !dynamic_cast<CCoolPropertyPage*>(child))
            GiveColorSet(target, s, childLightPoint(child->geometry(), size(), s.GetLightPoint()));
    }
}

void CCoolPropertySheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter);
}

void CCoolPropertySheet::resizeEvent(QResizeEvent* event) {
    PropertySheet::resizeEvent(event);
    OnColorsChanged();
}

} // namespace cool
