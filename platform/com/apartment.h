#pragma once

// Per-thread component initialisation (the roles of CoInitialize and CoUninitialize), and the
// classes the platform serves itself without a library in the registry, as the system's own
// components are always there.
//
// A thread initialises once and may nest further calls; each successful coInitialize is matched by
// one coUninitialize. The platform's own classes (registerSystemClass) are created only on an
// initialised thread; classes of registered libraries are created on any thread, as before.
//
// Threads: coInitialize, coUninitialize and threadInitialised act on the calling thread only.
// registerSystemClass runs while the platform library loads; the table is read-only after that.

#include "platform/com/com.h"

namespace platform {

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

// S_OK for the thread's first call, S_FALSE for a nested one.
HRESULT coInitialize();
// Ends one coInitialize; does nothing on a thread that is not initialised.
void coUninitialize();
bool threadInitialised();

// Creates the object and returns the interface `iid` of it with one reference.
using SystemClassFactory = HRESULT (*)(const IID& iid, void** object);

void registerSystemClass(const CLSID& clsid, SystemClassFactory factory);
// Null for a class the platform does not serve itself.
SystemClassFactory findSystemClass(const CLSID& clsid);

} // namespace platform
