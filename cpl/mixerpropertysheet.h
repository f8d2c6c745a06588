#pragma once

// The mixer's skinnable property sheet: a sheet without the standard buttons (OK, Cancel, Apply,
// Help). Run modally for the whole life of the program, it gets a minimise box and the system
// menu entry "Minimize" (the menu's default item), the program's icon, and it is 20 pixels
// shorter for the buttons it lost and centred on the screen.
//
// Threads: the GUI thread.

#include "cpl/cool/coolpropertysheet.h"

#include <cstdint>
#include <string>

namespace cpl {

// The program's icon, resource 128.
constexpr std::uintptr_t kProgramIcon = 128;

class CMixerPropertySheet : public cool::CCoolPropertySheet {
public:
    static constexpr int kButtonRowHeight = 20;

    explicit CMixerPropertySheet(std::string caption, fw::CWindow* parent = nullptr, int startPage = 0);

protected:
    bool OnInitDialog() override;
};

} // namespace cpl
