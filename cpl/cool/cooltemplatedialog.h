#pragma once

// The in-memory template the colour dialogs are built from: a skinnable modal dialog with a
// caption and system menu holding OK (id 1) and Cancel (id 2), which each dialog then moves and
// adds its controls around. Default button OK; Cancel and Escape reject.
//
// Threads: the GUI thread.

#include "cpl/cool/cooldialog.h"

namespace cool {

class CCoolButton;

class CCoolTemplateDialog : public CCoolDialog {
public:
    static constexpr QRect kOkRect{8, 8, 80, 20};
    static constexpr QRect kCancelRect{96, 8, 80, 20};

    explicit CCoolTemplateDialog(QWidget* owner);

    CCoolButton* okButton() const { return m_ok; }
    CCoolButton* cancelButton() const { return m_cancel; }
    // Sizes the dialog to enclose every visible control plus `margin` pixels.
    void fitToControls(int margin);

private:
    CCoolButton* m_ok;
    CCoolButton* m_cancel;
};

} // namespace cool
