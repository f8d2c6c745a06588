#pragma once

// The name dialog of the colour settings ("Save as"): one centred edit where the template's OK
// and Cancel were, holding the given name (or "New"), all selected and focused; OK and Cancel
// below it. OK takes the edit's text as the name.
//
// Threads: the GUI thread.

#include "cpl/cool/cooledit.h"
#include "cpl/cool/cooltemplatedialog.h"

#include <string>

namespace cool {

class CCoolNameDialog : public CCoolTemplateDialog {
public:
    static constexpr int kEditId = 21866;

    CCoolNameDialog(fw::CWindow* owner, std::string name);

    // The edit's text once the dialog ended with OK.
    const std::string& name() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_name;
    CCoolEdit* m_edit = nullptr;
};

} // namespace cool
