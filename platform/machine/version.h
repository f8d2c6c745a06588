#pragma once

// The operating system version the current machine pretends to be (the role of GetVersionExA).
//
// Threads: any thread.

#include "platform/machine/machine.h"

namespace platform {

// False when no machine is open; `version` is left alone then.
bool getVersionEx(OsVersion* version);

} // namespace platform
