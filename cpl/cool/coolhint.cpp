/*
 * Passes a control's hint or id to the main window by a synchronous send, so the pointer to the
 * hint's characters stays valid while the message is handled.
 */
#include "cpl/cool/coolhint.h"

#include "cpl/cool/coolmessages.h"

#include "framework/application.h"
#include "framework/window.h"

namespace cool {

void sendMessageString(int id, const std::string& hint) {
    fw::CApplication* app = fw::CApplication::current();
    fw::CWindow* main = app ? app->GetMainWnd() : nullptr;
    if (!main || !main->IsWindow())
        return;
    main->SendMessage(WM_SETMESSAGESTRING, static_cast<platform::WParam>(id),
                      hint.empty() ? 0 : reinterpret_cast<platform::LParam>(hint.c_str()));
}

} // namespace cool
