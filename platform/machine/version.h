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

// The DirectX version the release `os` names comes with, as the system keeps it in the value
// "Version" of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\DirectX ("4.09.00.0904"); empty for a
// release that comes without DirectX.
std::string shippedDirectXVersion(const OsVersion& os);

} // namespace platform
