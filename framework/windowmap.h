#pragma once

// Internal: which object each window of the library has, for the message router and FromHandle.
//
// Threads: any; the map is locked inside. An entry is added and removed on the window's thread.

#include "platform/window/types.h"

namespace fw {

class CWindow;

namespace windowmap {

// False when the window has an object already.
bool add(platform::Hwnd window, CWindow* object);
void remove(platform::Hwnd window);
CWindow* find(platform::Hwnd window);

} // namespace windowmap

} // namespace fw
