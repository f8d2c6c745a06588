// The Wine path to a set request's values: see wine_caller.h.

#include "sim/winaudio/wine_caller.h"

#include <cstdint>

// ntddk.h's, which does not build beside wdm.h here.
extern "C" {
__declspec(dllimport) HANDLE NTAPI PsGetCurrentProcessId();
__declspec(dllimport) HANDLE NTAPI PsGetCurrentThreadId();
}

namespace wine {

namespace {

using Bool = int;
using Dword = ULONG;
// kernelbase.dll's calls, with the system's calling convention.
using OpenThreadCall = HANDLE(NTAPI*)(Dword access, Bool inherit, Dword id);
using SuspendCall = Dword(NTAPI*)(HANDLE thread);
using ContextCall = Bool(NTAPI*)(HANDLE thread, void* context);
using OpenProcessCall = HANDLE(NTAPI*)(Dword access, Bool inherit, Dword id);
using ReadCall = Bool(NTAPI*)(HANDLE process, const void* from, void* to, SIZE_T size, SIZE_T* read);
using CloseCall = Bool(NTAPI*)(HANDLE handle);

struct Calls {
    OpenThreadCall openThread;
    SuspendCall suspendThread;
    SuspendCall resumeThread;
    ContextCall getThreadContext;
    OpenProcessCall openProcess;
    ReadCall readProcessMemory;
    CloseCall closeHandle;
};

constexpr Dword kThreadSuspendResume = 0x0002;
constexpr Dword kThreadGetContext = 0x0008;
constexpr Dword kProcessVmRead = 0x0010;

// The system's CONTEXT record, as far as it is read here: its size, its flags and stack pointer.
#if defined(_WIN64)
constexpr SIZE_T kContextSize = 0x4D0, kContextFlags = 0x30, kContextStack = 0x98;
constexpr ULONG kContextControl = 0x00100001;
#else
constexpr SIZE_T kContextSize = 0x2CC, kContextFlags = 0x00, kContextStack = 0xC4;
constexpr ULONG kContextControl = 0x00010001;
#endif

#if defined(_WIN64)
constexpr SIZE_T kTebPeb = 0x60, kPebLdr = 0x18, kLdrList = 0x10, kEntryBase = 0x30, kEntryName = 0x58;
#else
constexpr SIZE_T kTebPeb = 0x30, kPebLdr = 0x0C, kLdrList = 0x0C, kEntryBase = 0x18, kEntryName = 0x2C;
#endif

const UCHAR* at(const void* base, SIZE_T offset) {
    return static_cast<const UCHAR*>(base) + offset;
}
template <typename T> T read(const void* base, SIZE_T offset) {
    T value;
    RtlCopyMemory(&value, at(base, offset), sizeof value);
    return value;
}

// The thread environment block of the running (winedevice) thread.
const void* currentTeb() {
    void* teb;
#if defined(_WIN64)
    __asm__("movq %%gs:0x30, %0" : "=r"(teb));
#else
    __asm__("movl %%fs:0x18, %0" : "=r"(teb));
#endif
    return teb;
}

bool sameNameIgnoringCase(const UNICODE_STRING& name, const char* ascii) {
    SIZE_T units = name.Length / sizeof(WCHAR);
    SIZE_T i = 0;
    for (; i < units && ascii[i]; ++i) {
        WCHAR c = name.Buffer[i];
        if (c >= L'A' && c <= L'Z')
            c = WCHAR(c - L'A' + L'a');
        if (c != WCHAR(ascii[i]))
            return false;
    }
    return i == units && !ascii[i];
}

// The base of a module loaded in this process, from the loader's list.
const void* moduleBase(const char* lowerName) {
    const void* peb = read<const void*>(currentTeb(), kTebPeb);
    const void* ldr = read<const void*>(peb, kPebLdr);
    auto* head = reinterpret_cast<const LIST_ENTRY*>(at(ldr, kLdrList));
    for (const LIST_ENTRY* entry = head->Flink; entry != head; entry = entry->Flink) {
        auto name = read<UNICODE_STRING>(entry, kEntryName);
        if (name.Buffer && sameNameIgnoringCase(name, lowerName))
            return read<const void*>(entry, kEntryBase);
    }
    return nullptr;
}

bool sameText(const char* a, const char* b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// An export of a mapped image by name, from its export directory.
void* exportOf(const void* image, const char* name) {
    auto headers = read<LONG>(image, 0x3C);
    auto magic = read<USHORT>(image, SIZE_T(headers) + 24);
    SIZE_T directory = SIZE_T(headers) + 24 + (magic == 0x20B ? 112 : 96);
    auto exports = read<ULONG>(image, directory);
    if (!exports)
        return nullptr;
    auto count = read<ULONG>(image, exports + 0x18);
    auto functions = read<ULONG>(image, exports + 0x1C);
    auto names = read<ULONG>(image, exports + 0x20);
    auto ordinals = read<ULONG>(image, exports + 0x24);
    for (ULONG i = 0; i < count; ++i) {
        auto text = reinterpret_cast<const char*>(at(image, read<ULONG>(image, names + 4 * i)));
        if (!sameText(text, name))
            continue;
        auto ordinal = read<USHORT>(image, ordinals + 2 * i);
        return const_cast<UCHAR*>(at(image, read<ULONG>(image, functions + 4 * ordinal)));
    }
    return nullptr;
}

// Looked up at the first request; a race looks up the same addresses.
bool resolve(Calls* calls) {
    static Calls s_calls;
    static LONG s_state = 0; // 0 not yet, 1 found, 2 missing
    if (__atomic_load_n(&s_state, __ATOMIC_ACQUIRE) == 0) {
        const void* base = moduleBase("kernelbase.dll");
        Calls found{};
        if (base) {
            found.openThread = reinterpret_cast<OpenThreadCall>(exportOf(base, "OpenThread"));
            found.suspendThread = reinterpret_cast<SuspendCall>(exportOf(base, "SuspendThread"));
            found.resumeThread = reinterpret_cast<SuspendCall>(exportOf(base, "ResumeThread"));
            found.getThreadContext = reinterpret_cast<ContextCall>(exportOf(base, "GetThreadContext"));
            found.openProcess = reinterpret_cast<OpenProcessCall>(exportOf(base, "OpenProcess"));
            found.readProcessMemory = reinterpret_cast<ReadCall>(exportOf(base, "ReadProcessMemory"));
            found.closeHandle = reinterpret_cast<CloseCall>(exportOf(base, "CloseHandle"));
        }
        bool all = found.openThread && found.suspendThread && found.resumeThread && found.getThreadContext &&
                   found.openProcess && found.readProcessMemory && found.closeHandle;
        if (all)
            s_calls = found;
        __atomic_store_n(&s_state, all ? 1 : 2, __ATOMIC_RELEASE);
    }
    if (__atomic_load_n(&s_state, __ATOMIC_ACQUIRE) != 1)
        return false;
    *calls = s_calls;
    return true;
}

// The requesting thread's stack pointer in its system call, read while it is held still.
bool stackPointerOf(const Calls& calls, ULONG threadId, ULONG_PTR* stack) {
    HANDLE thread = calls.openThread(kThreadSuspendResume | kThreadGetContext, 0, threadId);
    if (!thread)
        return false;
    bool got = false;
    if (calls.suspendThread(thread) != Dword(-1)) {
        alignas(16) UCHAR context[kContextSize];
        RtlZeroMemory(context, sizeof context);
        RtlCopyMemory(context + kContextFlags, &kContextControl, sizeof kContextControl);
        got = calls.getThreadContext(thread, context) != 0;
        *stack = read<ULONG_PTR>(context, kContextStack);
        calls.resumeThread(thread);
    }
    calls.closeHandle(thread);
    return got;
}

// NtDeviceIoControlFile's code, input buffer and length, output buffer and length, one stack
// slot each (the 6th to 10th arguments), looked for in the slots just above the stack pointer.
constexpr int kSlotsSearched = 64;
constexpr int kArgumentSlots = 5;

ULONG_PTR outputAddress(const ULONG_PTR* slots, int count, ULONG code, ULONG inLength, ULONG outLength) {
    auto low = [](ULONG_PTR slot) { return ULONG(slot & 0xFFFFFFFF); };
    for (int i = 0; i + kArgumentSlots <= count; ++i)
        if (low(slots[i]) == code && low(slots[i + 2]) == inLength && low(slots[i + 4]) == outLength &&
            slots[i + 3])
            return slots[i + 3];
    return 0;
}

} // namespace

bool fromRequestingProcess(IRP* irp, ULONG length) {
    Calls calls;
    if (!resolve(&calls))
        return false;
    auto processId = ULONG(reinterpret_cast<ULONG_PTR>(PsGetCurrentProcessId()));
    auto threadId = ULONG(reinterpret_cast<ULONG_PTR>(PsGetCurrentThreadId()));
    ULONG_PTR stack = 0;
    if (!stackPointerOf(calls, threadId, &stack))
        return false;
    HANDLE process = calls.openProcess(kProcessVmRead, 0, processId);
    if (!process)
        return false;
    IO_STACK_LOCATION* location = IoGetCurrentIrpStackLocation(irp);
    ULONG_PTR slots[kSlotsSearched];
    SIZE_T got = 0;
    bool done = false;
    if (calls.readProcessMemory(process, reinterpret_cast<const void*>(stack), slots, sizeof slots, &got)) {
        ULONG_PTR out = outputAddress(slots, int(got / sizeof(ULONG_PTR)),
                                      location->Parameters.DeviceIoControl.IoControlCode,
                                      location->Parameters.DeviceIoControl.InputBufferLength,
                                      location->Parameters.DeviceIoControl.OutputBufferLength);
        SIZE_T copied = 0;
        done = out &&
               calls.readProcessMemory(process, reinterpret_cast<const void*>(out),
                                       irp->AssociatedIrp.SystemBuffer, length, &copied) &&
               copied == length;
    }
    calls.closeHandle(process);
    return done;
}

} // namespace wine
