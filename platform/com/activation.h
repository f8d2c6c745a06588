#pragma once

// Creating a class of an in-process server the way a host does on Windows (the roles of
// CoCreateInstance and CoFreeUnusedLibraries). HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32 names
// the library by its Windows path; it is loaded once per process and kept until
// coFreeUnusedLibraries finds that its DllCanUnloadNow answers S_OK.
//
// Threads: any thread.

#include "platform/com/com.h"

namespace platform {

// A class the platform serves itself (apartment.h) is created without the registry, and only on a
// thread that called coInitialize (CO_E_NOTINITIALIZED otherwise).
// REGDB_E_CLASSNOTREG when the class is not registered, HRESULT_MOD_NOT_FOUND when its library
// does not load, CO_E_ERRORINDLL when it has no DllGetClassObject; otherwise what the library's
// class factory answers. `*object` is null on failure.
HRESULT coCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object);

// Unloads the libraries loaded by coCreateInstance whose DllCanUnloadNow answers S_OK.
void coFreeUnusedLibraries();

} // namespace platform
