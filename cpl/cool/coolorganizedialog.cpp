/*
 * Manages the stored colour sets through a list of their names. The list is only a view: Delete
 * and Rename take names from the selected items, change the store, and call Refill to read it back
 * and set the buttons. Item texts serve as keys into the store, so they have to stay exactly as
 * the store gave them. An empty selection, or a declined question or name dialog, ends the action
 * before the store is touched.
 */
#include "cpl/cool/coolorganizedialog.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/coolnamedialog.h"
#include "platform/qt/messagebox.h"

#include <QApplication>

namespace cool {

namespace {

// Both strings are read as UTF-8 and compared as Unicode text, so case is ignored for letters
// outside ASCII too.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CCoolOrganizeDialog::CCoolOrganizeDialog(QWidget* owner)
    : CCoolTemplateDialog(owner), m_list(new CCoolListCtrl(this)),
      m_rename(new CCoolButton("Rename", bs::kPushButton, this)),
      m_delete(new CCoolButton("Delete", bs::kPushButton, this)) {
    setWindowTitle("Color Sets");
    setControlId(m_list, kListId);
    setControlId(m_rename, kRenameId);
    setControlId(m_delete, kDeleteId);
    QRect both = kOkRect.united(kCancelRect);
    m_list->setGeometry(both.left(), both.top(), both.width(), 80);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is 80 high and the buttons move down by 88, which leaves at least 8 pixels between
    // them.
    m_rename->setGeometry(kOkRect.translated(0, 88));
    m_delete->setGeometry(kCancelRect.translated(0, 88));
    // QRect::bottom is the last row inside the rectangle, hence the + 1. A button at top 100 with
    // height 20 has its bottom at 119, so OK starts at 128.
    okButton()->setGeometry(both.left(), m_rename->geometry().bottom() + 1 + 8, both.width(),
                            kOkRect.height());
    cancelButton()->hide();
    connect(m_rename, &QAbstractButton::clicked, this, [this] { Rename(); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { Delete(); });
    fitToControls(8);
    Refill();
}

void CCoolOrganizeDialog::Refill() {
    m_list->clear();
    for (int i = 0;; ++i) {
        // The end of the sets shows only as an index without a name, so the loop has no upper
        // bound of its own.
        auto name = m_store.name(kUserSets, i);
        if (!name)
            break;
        m_list->addItem(QString::fromStdString(*name));
    }
    bool any = m_list->count() > 0;
    m_rename->setEnabled(any);
    m_delete->setEnabled(any);
}

void CCoolOrganizeDialog::Delete() {
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    if (platform::qt::messageBox(this, "Are you sure to delete the selected color sets?",
                                 QApplication::applicationName().toStdString(),
                                 platform::mb::kYesNo | platform::mb::kIconQuestion) !=
        platform::MessageBoxAnswer::Yes)
        return;
    // Refill has to wait until this loop is done, because its clear() deletes the items these
    // pointers refer to.
    for (const QListWidgetItem* item : selected)
        m_store.remove(kUserSets, item->text().toStdString());
    Refill();
}

void CCoolOrganizeDialog::Rename() {
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    std::string from = selected.front()->text().toStdString();
    CCoolNameDialog names(this, QString::fromStdString(from));
    if (names.exec() != QDialog::Accepted)
        return;
    std::string to = names.name().toStdString();
    // The colours are read before anything is removed, since both branches below write them back
    // from this copy.
    auto set = m_store.read(kUserSets, from);
    if (to == from || !set)
        return;
    // Going from "Blue" to "blue" removes the set and writes it under the new spelling; if that
    // write fails, it is put back under the old one.
    if (sameIgnoringCase(from, to)) {
        // The store ignores letter case: writing first would change the old value in place and
        // deleting then would lose the set.
        if (m_store.remove(kUserSets, from) && !m_store.write(kUserSets, to, *set))
            m_store.write(kUserSets, from, *set);
    } else if (m_store.write(kUserSets, to, *set)) {
        // The old name goes only after the new one is written, so a failed write leaves the set in
        // place.
        m_store.remove(kUserSets, from);
    }
    Refill();
}

} // namespace cool
