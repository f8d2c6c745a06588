#pragma once

// <windows.h> for the Win32 backend of the platform.
//
// Include it last, after the platform headers a backend file implements. <windows.h> defines as
// macros many names that the platform headers declare as constants (ERROR_SUCCESS, S_OK,
// HKEY_LOCAL_MACHINE, INVALID_HANDLE_VALUE, WM_*, DT_*, ...): a platform header read after it does
// not compile, and a platform constant spelt after it would be the macro. So below this include a
// backend file speaks Win32 only, using the platform's types and functions by their qualified
// names, whose spellings <windows.h> leaves alone. The few platform constants that have to be
// defined here and share a name with a macro are defined in files without it (registry_roots.cpp).
// The values of the constants the platform shares with Win32 are the system's, so they pass
// through unchanged.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
