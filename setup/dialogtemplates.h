#pragma once

// The setup program's two dialog templates, in memory: the setup dialog (resource 102) and the
// uninstall dialog (resource 130), both in 8-point "MS Sans Serif" and laid out in its dialog
// units, with the control ids the dialogs' code names.
//
// Threads: any; values only.

#include <cstdint>
#include <vector>

namespace setup {

// Control ids of both dialogs.
enum DialogControl : int {
    IDC_AGREEMENT = 1000,
    IDC_INSTALL = 1001,
    IDC_ACCEPT = 1002,
    IDC_DECLINE = 1003,
    IDC_REBOOT = 1004,
    IDC_FINAL = 1005,
    IDC_EXIT = 1006,
    IDC_PROGRESS = 1007,
    IDC_UNINSTALL_FINAL = 1009,
    IDC_UNINSTALL_EXIT = 1010,
    IDC_STATUS = 1011,
    IDC_BITMAP = 1012,
};

// The dialogs' icon (large and small).
inline constexpr int kSetupIcon = 128;

std::vector<std::uint8_t> setupDialogTemplate();
std::vector<std::uint8_t> uninstallDialogTemplate();

} // namespace setup
