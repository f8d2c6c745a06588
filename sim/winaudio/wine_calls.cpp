// The Wine paths' user-mode calls: see wine_calls.h.

#include "sim/winaudio/wine_calls.h"

namespace wine {

namespace {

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

void* exportOf(const void* image, const char* name, int depth = 0);

// "module.name" of a forwarded export, looked up in that module (loaded here already).
void* forwarded(const char* target, int depth) {
    char module[64];
    SIZE_T n = 0;
    for (; target[n] && target[n] != '.' && n + 5 < sizeof module; ++n)
        module[n] = target[n] >= 'A' && target[n] <= 'Z' ? char(target[n] - 'A' + 'a') : target[n];
    if (target[n] != '.' || depth > 2)
        return nullptr;
    const char suffix[] = ".dll";
    for (SIZE_T i = 0; i < sizeof suffix; ++i)
        module[n + i] = suffix[i];
    return exportOf(moduleBase(module), target + n + 1, depth + 1);
}

// An export of a mapped image by name, from its export directory; a forwarder is followed.
void* exportOf(const void* image, const char* name, int depth) {
    if (!image)
        return nullptr;
    auto headers = read<LONG>(image, 0x3C);
    auto magic = read<USHORT>(image, SIZE_T(headers) + 24);
    SIZE_T directory = SIZE_T(headers) + 24 + (magic == 0x20B ? 112 : 96);
    auto exports = read<ULONG>(image, directory);
    auto exportsSize = read<ULONG>(image, directory + 4);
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
        auto function = read<ULONG>(image, functions + 4 * ordinal);
        if (function >= exports && function < exports + exportsSize)
            return forwarded(reinterpret_cast<const char*>(at(image, function)), depth);
        return const_cast<UCHAR*>(at(image, function));
    }
    return nullptr;
}

template <typename T> bool find(T& call, const void* image, const char* name) {
    call = reinterpret_cast<T>(exportOf(image, name));
    return call != nullptr;
}

bool lookUp(Calls& c) {
    const void* base = moduleBase("kernelbase.dll");
    const void* ntdll = moduleBase("ntdll.dll");
    if (!base || !ntdll)
        return false;
    return find(c.openThread, base, "OpenThread") && find(c.suspendThread, base, "SuspendThread") &&
           find(c.resumeThread, base, "ResumeThread") && find(c.getThreadContext, base, "GetThreadContext") &&
           find(c.openProcess, base, "OpenProcess") && find(c.readProcessMemory, base, "ReadProcessMemory") &&
           find(c.writeProcessMemory, base, "WriteProcessMemory") &&
           find(c.duplicateHandle, base, "DuplicateHandle") && find(c.setEvent, base, "SetEvent") &&
           find(c.waitForSingleObject, base, "WaitForSingleObject") &&
           find(c.closeHandle, base, "CloseHandle") &&
           find(c.queryPerformanceCounter, base, "QueryPerformanceCounter") &&
           find(c.queryPerformanceFrequency, base, "QueryPerformanceFrequency") &&
           find(c.querySystemInformation, ntdll, "NtQuerySystemInformation");
}

} // namespace

const Calls* calls() {
    static Calls s_calls;
    static LONG s_state = 0; // 0 not yet, 1 found, 2 missing
    if (__atomic_load_n(&s_state, __ATOMIC_ACQUIRE) == 0) {
        Calls found{};
        bool all = lookUp(found);
        if (all)
            s_calls = found;
        __atomic_store_n(&s_state, all ? 1 : 2, __ATOMIC_RELEASE);
    }
    return __atomic_load_n(&s_state, __ATOMIC_ACQUIRE) == 1 ? &s_calls : nullptr;
}

bool holdThread(HANDLE thread, ULONG_PTR* stack) {
    const Calls* c = calls();
    if (!c || c->suspendThread(thread) == Dword(-1))
        return false;
    alignas(16) UCHAR context[kContextSize];
    RtlZeroMemory(context, sizeof context);
    RtlCopyMemory(context + kContextFlags, &kContextControl, sizeof kContextControl);
    if (!c->getThreadContext(thread, context)) {
        c->resumeThread(thread);
        return false;
    }
    if (stack)
        *stack = read<ULONG_PTR>(context, kContextStack);
    return true;
}

void releaseThread(HANDLE thread) {
    if (const Calls* c = calls())
        c->resumeThread(thread);
}

} // namespace wine
