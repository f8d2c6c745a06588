#pragma once

// The name dialog of the colour settings ("Save as"): one centred edit where the template's OK and
// Cancel were, holding the given name (or "New"), all selected and focused; OK and Cancel below it.
//
// Threads: the GUI thread.

#include "cpl/cool/cooltemplatedialog.h"

namespace cool {

class CCoolEdit;

class CCoolNameDialog : public CCoolTemplateDialog {
public:
    static constexpr int kEditId = 21866;

    CCoolNameDialog(QWidget* owner, const QString& name);

    // The edit's text once the dialog ended with OK.
    QString name() const;
    CCoolEdit* edit() const { return m_edit; }

protected:
    void OnInitDialog() override;

private:
    CCoolEdit* m_edit;
};

} // namespace cool
