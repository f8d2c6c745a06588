#pragma once

// Internal: the window core knows menus only through this hook. The menu module installs the
// handler that opens a window's system menu (Alt+Space, WM_SYSCOMMAND SC_KEYMENU) when the library
// loads; without one the command does nothing.
//
// Threads: installed once while the library loads; called on the window's thread.

#include "platform/window/types.h"

namespace platform::windowing {

using SystemMenuHandler = void (*)(Hwnd window);
void setSystemMenuHandler(SystemMenuHandler handler);

} // namespace platform::windowing
