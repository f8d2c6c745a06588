/*
 * Manages the user's stored colour sets through a list that is only a view of the store. Rename
 * and Delete take the selected names from the list, change m_store and then call Refill, which
 * reads the names again. The names are copied before a dialog opens or the store changes, so later
 * steps do not depend on the list.
 */
#include "cpl/cool/coolorganizedialog.h"

#include "cpl/cool/coolnamedialog.h"

#include "framework/messagebox.h"

#include "platform/dialog/dialogcodes.h"

#include <algorithm>
#include <cctype>

namespace cool {

using namespace platform;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // This form of std::equal takes both ends and so compares lengths too: a name that is only the
    // beginning of the other does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is defined for unsigned char values and EOF only, so a char that may be
        // negative is cast first.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

CCoolOrganizeDialog::CCoolOrganizeDialog(fw::CWindow* owner) : CCoolTemplateDialog(owner) {}

bool CCoolOrganizeDialog::OnInitDialog() {
    CCoolTemplateDialog::OnInitDialog();
    SetWindowText("Color Sets");
    Rect both{kOkRect.left, kOkRect.top, kCancelRect.right, kCancelRect.bottom};
    m_list =
        &add(std::make_unique<CCoolListCtrl>(), WC_LISTVIEW, "", WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS,
             rectOf(both.left, both.top, both.width(), 80), kListId);
    // The offset of 88 is the list's height of 80 and a gap of 8 below it.
    m_rename = &add(std::make_unique<CCoolButton>(), WC_BUTTON, "Rename", WS_TABSTOP | BS_PUSHBUTTON,
                    offsetRect(kOkRect, 0, 88), kRenameId);
    m_delete = &add(std::make_unique<CCoolButton>(), WC_BUTTON, "Delete", WS_TABSTOP | BS_PUSHBUTTON,
                    offsetRect(kCancelRect, 0, 88), kDeleteId);
    int okTop = kOkRect.bottom + 88 + 8;
    okButton().MoveWindow(rectOf(both.left, okTop, both.width(), kOkRect.height()), false);
    cancelButton().ShowWindow(SW_HIDE);
    fitToControls(8);
    // Refill uses the list and both buttons, so it runs after all three are created.
    Refill();
    ApplyColorsToChildren();
    return true;
}

bool CCoolOrganizeDialog::OnCommand(WParam wParam, LParam lParam) {
    if (hiWord(wParam) == BN_CLICKED && loWord(wParam) == kRenameId) {
        Rename();
        return true;
    }
    if (hiWord(wParam) == BN_CLICKED && loWord(wParam) == kDeleteId) {
        Delete();
        return true;
    }
    return CCoolTemplateDialog::OnCommand(wParam, lParam);
}

void CCoolOrganizeDialog::Refill() {
    m_list->DeleteAllItems();
    for (int i = 0;; ++i) {
        // The sets are read by index, and the first index without a name ends the list.
        auto name = m_store.name(kUserSets, i);
        if (!name)
            break;
        m_list->InsertItem(i, *name);
    }
    bool any = m_list->GetItemCount() > 0;
    m_rename->EnableWindow(any);
    m_delete->EnableWindow(any);
}

std::vector<std::string> CCoolOrganizeDialog::selectedNames() const {
    std::vector<std::string> names;
    // The search starts after the index it is given, so -1 includes item 0, and a negative answer
    // means there are no more.
    for (int i = m_list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list->GetNextItem(i, LVNI_SELECTED))
        names.push_back(m_list->GetItemText(i));
    return names;
}

void CCoolOrganizeDialog::Delete() {
    const std::vector<std::string> selected = selectedNames();
    if (selected.empty())
        return;
    if (fw::MessageBox(this, "Are you sure to delete the selected color sets?",
                       mb::kYesNo | mb::kIconQuestion) != IDYES)
        return;
    // Sets are removed by name, which stays right even if their indexes shift as others go.
    for (const std::string& name : selected)
        m_store.remove(kUserSets, name);
    Refill();
}

void CCoolOrganizeDialog::Rename() {
    const std::vector<std::string> selected = selectedNames();
    if (selected.empty())
        return;
    const std::string& from = selected.front();
    CCoolNameDialog names(this, from);
    if (names.DoModal() != IDOK)
        return;
    const std::string& to = names.name();
    // The whole set is held in memory before the store is changed, since one of the paths below
    // removes it before writing it again.
    auto set = m_store.read(kUserSets, from);
    if (to == from || !set)
        return;
    // Renaming "green" to "Green" comes this way; if the new name cannot be written, the set is
    // put back under the old one.
    if (sameIgnoringCase(from, to)) {
        // The store ignores letter case: writing first would change the old value in place and
        // deleting then would lose the set.
        if (m_store.remove(kUserSets, from) && !m_store.write(kUserSets, to, *set))
            m_store.write(kUserSets, from, *set);
    } else if (m_store.write(kUserSets, to, *set)) {
        // The old entry goes only after the new one is written, so a failed write leaves the set
        // where it was.
        m_store.remove(kUserSets, from);
    }
    Refill();
}

} // namespace cool
