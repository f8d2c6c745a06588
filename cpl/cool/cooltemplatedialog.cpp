/*
 * Creates the two standard buttons, wires them to accept and reject, and sizes the dialog around
 * them; a dialog that adds or moves controls calls fitToControls again.
 */
#include "cpl/cool/cooltemplatedialog.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"

namespace cool {

CCoolTemplateDialog::CCoolTemplateDialog(QWidget* owner)
    : CCoolDialog(owner), m_ok(new CCoolButton("OK", bs::kDefPushButton, this)),
      m_cancel(new CCoolButton("Cancel", bs::kPushButton, this)) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setControlId(m_ok, 1);
    setControlId(m_cancel, 2);
    m_ok->setGeometry(kOkRect);
    m_cancel->setGeometry(kCancelRect);
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    fitToControls(8);
}

void CCoolTemplateDialog::fitToControls(int margin) {
    QRect all;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            all = all.united(child->geometry());
    // QRect::right() is the last pixel inside, hence the + 1. With just the two buttons and margin
    // 8, the size is 175 + 1 + 8 = 184 by 27 + 1 + 8 = 36.
    setFixedSize(all.right() + 1 + margin, all.bottom() + 1 + margin);
}

} // namespace cool
