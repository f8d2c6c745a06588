#pragma once

// The framework's message box: the system's (platform/messagebox), captioned with the
// application's name and owned by the given window, else the application's main window. A text
// may be given by its number in the program's string table (text.h).
//
// Threads: any thread; modal for the calling thread. The owner is not owned.

#include "platform/messagebox/messagebox.h"

#include <cstdint>
#include <string>

namespace fw {

class CWindow;

// `flags` as platform::mb names them; the answer as IDOK, IDCANCEL, IDYES, ... number it.
int MessageBox(CWindow* owner, const std::string& text, std::uint32_t flags = platform::mb::kOk);
int MessageBox(const std::string& text, std::uint32_t flags = platform::mb::kOk);
int MessageBox(int stringId, std::uint32_t flags = platform::mb::kOk);

} // namespace fw
