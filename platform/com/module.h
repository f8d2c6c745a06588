#pragma once

// Loadable modules (the roles of LoadLibraryA, FreeLibrary, GetModuleHandleA, GetModuleFileNameA
// and GetProcAddress). A module is named by a Windows path in the current machine; the file it maps
// to is loaded once per process and reference counted. After loading, the module's `DllMain` export,
// when present, is called with DLL_PROCESS_ATTACH (a refusal unloads it again); before the last
// reference goes, with DLL_PROCESS_DETACH.
//
// Threads: any thread. The module table is locked inside; DllMain runs under that lock, as it does
// under the system's loader lock, so it may call these functions but must not wait for other threads.
// While a module is loaded its file is held open as the system's loader holds it: every program of
// the machine may read or rename it, none may open it for writing or delete it.

#include "platform/base/callconv.h"
#include "platform/base/error.h"

#include <cstdint>
#include <string>

namespace platform {

// Opaque, like an HMODULE. Null is no module.
using Module = struct ModuleObject*;

constexpr std::uint32_t DLL_PROCESS_DETACH = 0;
constexpr std::uint32_t DLL_PROCESS_ATTACH = 1;

// The shape of the DllMain export: nonzero to accept.
using DllMainFunction = std::int32_t(PLATFORM_WINAPI*)(Module instance, std::uint32_t reason, void* reserved);

// The module may already be loaded under another spelling of the same path: it is the same module
// then, and only its count grows.
ErrorOr<Module> loadLibrary(const std::string& windowsPath);
// False for a module that is not loaded.
bool freeLibrary(Module module);

// A module of this process by file name ("ARCUS12U.dll"), without regard to letter case. A library
// the process mapped on its own, not through loadLibrary, is found too and then counts as loaded
// for the rest of the process. Null when there is none.
Module getModuleHandle(const std::string& fileName);
// The Windows path the module was loaded under (Z:\... for a library mapped from outside the
// machine's C: drive); for a null module, the running program's file. Empty for an unknown module.
std::string getModuleFileName(Module module);
// Null when the module is unknown or has no such export.
void* getProcAddress(Module module, const char* name);

} // namespace platform
