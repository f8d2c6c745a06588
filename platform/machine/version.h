#pragma once

// The operating system version the current machine pretends to be (the role of GetVersionExA).
//
// Threads: any thread.

#include "platform/machine/machine.h"

#include <string>

namespace platform {

// False when no machine is open; `version` is left alone then.
bool getVersionEx(OsVersion* version);

// Whether the release `os` names ships the optional system library `fileName` ("msimg32.dll"),
// without regard to letter case. Libraries every release has are not listed and give false.
bool osShipsLibrary(const OsVersion& os, const std::string& fileName);

} // namespace platform
