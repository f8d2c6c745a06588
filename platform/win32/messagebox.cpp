// The system's message box on Win32. Boxes are shown to the user and answered by them; Windows keeps
// no record of them, so the recording and scripted answers of the Linux machine have no part here.

#include "platform/messagebox/messagebox.h"

#include "platform/win32/windows.h"

namespace platform {

MessageBoxAnswer showMessageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                                std::uint32_t flags) {
    return static_cast<MessageBoxAnswer>(
        MessageBoxA(reinterpret_cast<HWND>(owner), text.c_str(), caption.c_str(), flags));
}

} // namespace platform
