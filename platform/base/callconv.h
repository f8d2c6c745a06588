#pragma once

// Calling conventions and exports of the Windows binary interface. On 32-bit x86 Windows the system calls COM
// methods, library exports and its callbacks with arguments on the stack and the callee popping
// them (stdcall), while the compiler's defaults are thiscall for member functions and cdecl for
// the rest. Everywhere else there is one convention and these expand to nothing.
//
//   PLATFORM_STDMETHOD   COM interface methods (IUnknown, IClassFactory and what derives from them)
//   PLATFORM_WINAPI      exports the system or a host calls by name (DllGetClassObject, DllMain, ...)
//   PLATFORM_CALLBACK    window, dialog and timer procedures the system calls back
//
// Written between the return type and the name: `HRESULT PLATFORM_STDMETHOD QueryInterface(...)`,
// and inside a pointer type: `LResult (PLATFORM_CALLBACK*)(Hwnd, ...)`. An override or a procedure
// missing its convention does not compile for 32-bit Windows.

#if defined(_WIN32) && defined(__i386__)
#define PLATFORM_STDCALL __attribute__((__stdcall__))
#else
#define PLATFORM_STDCALL
#endif

// A library's export: ELF visibility on Linux; on Windows the module's .def file lists its exports.
#if defined(_WIN32)
#define PLATFORM_EXPORT extern "C"
#else
#define PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#define PLATFORM_STDMETHOD PLATFORM_STDCALL
#define PLATFORM_WINAPI PLATFORM_STDCALL
#define PLATFORM_CALLBACK PLATFORM_STDCALL
