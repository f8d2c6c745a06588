#pragma once

// The mixer's skinnable property sheet: a sheet without the standard buttons (OK, Cancel, Apply,
// Help), which runs for the whole life of the program and so can be minimised, with the program's
// icon, 20 pixels shorter for the buttons it lost, centred on the screen.
//
// Threads: the Qt GUI thread.

#include "cpl/cool/coolpropertysheet.h"

namespace cpl {

// The program's icon (resource 128).
QIcon programIcon();

class CMixerPropertySheet : public cool::CCoolPropertySheet {
public:
    explicit CMixerPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

protected:
    void OnInitDialog() override;
};

} // namespace cpl
