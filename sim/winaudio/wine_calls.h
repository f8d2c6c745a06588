#pragma once

// The user-mode calls the stand-in's Wine paths make, a test double confined to the simulated
// world. Under Wine a driver runs in winedevice.exe, a user process, where kernelbase.dll and
// ntdll.dll are mapped: their exports are looked up in the process's module list (the driver
// does not import them, so that it still loads on Windows, which never takes these paths).
//
// Threads: any; looked up once, at the first use (a race looks up the same addresses).

#include "platform/wdm/wdm.h"

namespace wine {

using Bool = int;
using Dword = ULONG;

// kernelbase.dll's and ntdll.dll's, with the system's calling convention.
struct Calls {
    HANDLE(NTAPI* openThread)(Dword access, Bool inherit, Dword id);
    Dword(NTAPI* suspendThread)(HANDLE thread);
    Dword(NTAPI* resumeThread)(HANDLE thread);
    Bool(NTAPI* getThreadContext)(HANDLE thread, void* context);
    HANDLE(NTAPI* openProcess)(Dword access, Bool inherit, Dword id);
    Bool(NTAPI* readProcessMemory)(HANDLE process, const void* from, void* to, SIZE_T size, SIZE_T* done);
    Bool(NTAPI* writeProcessMemory)(HANDLE process, void* to, const void* from, SIZE_T size, SIZE_T* done);
    Bool(NTAPI* duplicateHandle)(HANDLE fromProcess, HANDLE handle, HANDLE toProcess, HANDLE* copy,
                                 Dword access, Bool inherit, Dword options);
    Bool(NTAPI* setEvent)(HANDLE event);
    Dword(NTAPI* waitForSingleObject)(HANDLE object, Dword milliseconds);
    Bool(NTAPI* closeHandle)(HANDLE handle);
    Bool(NTAPI* queryPerformanceCounter)(LARGE_INTEGER* count);
    Bool(NTAPI* queryPerformanceFrequency)(LARGE_INTEGER* frequency);
    LONG(NTAPI* querySystemInformation)(ULONG kind, void* buffer, ULONG size, ULONG* returned);
};

// Null when one of them is missing (not under Wine).
const Calls* calls();

inline constexpr Dword kThreadSuspendResume = 0x0002;
inline constexpr Dword kThreadGetContext = 0x0008;
inline constexpr Dword kThreadQueryInformation = 0x0040;
inline constexpr Dword kSynchronize = 0x00100000;
inline constexpr Dword kProcessDupHandle = 0x0040;
inline constexpr Dword kProcessVmOperation = 0x0008;
inline constexpr Dword kProcessVmRead = 0x0010;
inline constexpr Dword kProcessVmWrite = 0x0020;
inline constexpr Dword kProcessQueryInformation = 0x0400;
inline constexpr Dword kDuplicateSameAccess = 0x0002;
inline HANDLE currentProcess() {
    return reinterpret_cast<HANDLE>(LONG_PTR(-1));
}

// The thread held still: suspended, and known to be (its context was read, which waits until
// the thread has stopped). `stack` takes its stack pointer where given. False, with the thread
// running, when it cannot be held.
bool holdThread(HANDLE thread, ULONG_PTR* stack = nullptr);
void releaseThread(HANDLE thread);

} // namespace wine
