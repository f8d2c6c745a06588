#pragma once

// The organize dialog of the colour settings ("Color Sets"): the names of the user's sets in a
// list, with Rename (the first selected set, through the name dialog) and Delete (every selected
// set, after asking), both enabled only while the list is not empty. OK closes it; Cancel is
// hidden.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcolorstore.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/cooltemplatedialog.h"

namespace cool {

class CCoolOrganizeDialog : public CCoolTemplateDialog {
public:
    static constexpr int kListId = 21867;
    static constexpr int kDeleteId = 21868;
    static constexpr int kRenameId = 21869;

    explicit CCoolOrganizeDialog(fw::CWindow* owner);

    void Rename();
    void Delete();
    // Lists the names in "User sets" again.
    void Refill();

protected:
    bool OnInitDialog() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;

private:
    std::vector<std::string> selectedNames() const;

    CoolColorStore m_store;
    CCoolListCtrl* m_list = nullptr;
    CCoolButton* m_rename = nullptr;
    CCoolButton* m_delete = nullptr;
};

} // namespace cool
