/*
 * Shows the system's message box, the two shorter forms going through the first with a null owner.
 */
#include "framework/messagebox.h"

#include "framework/application.h"
#include "framework/text.h"
#include "framework/window.h"

namespace fw {

int MessageBox(CWindow* owner, const std::string& text, std::uint32_t flags) {
    CApplication* app = CApplication::current();
    if (!owner && app)
        owner = app->GetMainWnd();
    // An owner without a live window gives 0, an unowned box; without an application the caption
    // is empty.
    platform::Hwnd window = owner && owner->IsWindow() ? owner->GetSafeHwnd() : 0;
    return static_cast<int>(platform::showMessageBox(window, text, app ? app->name() : std::string(), flags));
}

int MessageBox(const std::string& text, std::uint32_t flags) {
    return MessageBox(nullptr, text, flags);
}

int MessageBox(int stringId, std::uint32_t flags) {
    return MessageBox(nullptr, CText::Load(stringId).str(), flags);
}

} // namespace fw
