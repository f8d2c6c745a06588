/*
 * Lays out the dialog in the constructor from the template's two button rectangles, and leaves
 * selection and focus to OnInitDialog, which runs at the first show. The text is read from the
 * edit on each call of name(), so a caller checks the result of exec first.
 */
#include "cpl/cool/coolnamedialog.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coolid.h"

namespace cool {

CCoolNameDialog::CCoolNameDialog(QWidget* owner, const QString& name)
    : CCoolTemplateDialog(owner), m_edit(new CCoolEdit(name.isEmpty() ? QString("New") : name, this)) {
    setWindowTitle("Save as");
    setControlId(m_edit, kEditId);
    m_edit->setAlignment(Qt::AlignCenter);
    QRect area = kOkRect.united(kCancelRect);
    // With an area 24 high the edit takes 22 and the buttons move down by 24, so at least 2 pixels
    // stay free between them.
    m_edit->setGeometry(area.adjusted(0, 0, 0, -2));
    int grow = area.height();
    okButton()->move(kOkRect.topLeft() + QPoint(0, grow));
    cancelButton()->move(kCancelRect.topLeft() + QPoint(0, grow));
    fitToControls(8);
}

void CCoolNameDialog::OnInitDialog() {
    CCoolTemplateDialog::OnInitDialog();
    m_edit->selectAll();
    m_edit->setFocus();
}

QString CCoolNameDialog::name() const {
    return m_edit->text();
}

} // namespace cool
