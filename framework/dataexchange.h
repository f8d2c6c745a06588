#pragma once

// Dialog data exchange: a dialog's DoDataExchange moves each member to its control or back, one
// exchange a control, in the direction the CDataExchange says (`save`: controls → members). A
// value that does not pass fails the exchange: the control gets the focus, and the exchanges
// after it do nothing.
//
// Threads: the dialog's thread.

#include "framework/window.h"

#include <string>

namespace fw {

class CDataExchange {
public:
    CDataExchange(CWindow& dialog, bool save) : m_dialog(dialog), m_save(save) {}

    bool save() const { return m_save; }
    CWindow& dialog() const { return m_dialog; }
    bool failed() const { return m_failed; }
    // The value of control `id` did not pass.
    void Fail(int id);

private:
    CWindow& m_dialog;
    bool m_save;
    bool m_failed = false;
};

// The control's text.
void exchangeText(CDataExchange& dx, int id, std::string& value);
// A whole number in the control's text; saving fails with "Please enter an integer." otherwise.
void exchangeInt(CDataExchange& dx, int id, int& value);
// A check box's state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void exchangeCheck(CDataExchange& dx, int id, int& state);
// Which radio button of the group that starts at `firstId` is checked, counted from 0 (-1 none);
// the group runs to the next control with WS_GROUP or the first that is no radio button.
void exchangeRadio(CDataExchange& dx, int firstId, int& index);
// A trackbar's position.
void exchangeSliderPos(CDataExchange& dx, int id, int& position);
// The selected item of a combo box or a list box (-1 none).
void exchangeComboIndex(CDataExchange& dx, int id, int& index);
void exchangeListIndex(CDataExchange& dx, int id, int& index);
// Ties `control` to control `id` (subclasses it) the first time; nothing moves.
void exchangeControl(CDataExchange& dx, int id, CWindow& control);

} // namespace fw
