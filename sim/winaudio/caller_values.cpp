// The two paths to a set request's values: the caller's buffer in the caller's context (Windows),
// or read back from the requesting process (Wine).

#include "sim/winaudio/caller_values.h"

#include "sim/winaudio/wine_caller.h"

// ntddk.h's, which does not build beside wdm.h here.
extern "C" {
__declspec(dllimport) extern ULONG_PTR MmUserProbeAddress;
__declspec(dllimport) HANDLE NTAPI MmSecureVirtualMemory(PVOID address, SIZE_T size, ULONG protection);
__declspec(dllimport) VOID NTAPI MmUnsecureVirtualMemory(HANDLE secured);
}

namespace {

// The Windows path. The buffer must lie in user space, and is secured against unmapping or a
// protection change while it is copied; a range that cannot be secured is refused.
bool fromCallersBuffer(IRP* irp, ULONG length) {
    void* user = irp->UserBuffer;
    auto address = reinterpret_cast<ULONG_PTR>(user);
    if (!user || address + length < address || address + length > MmUserProbeAddress)
        return false;
    HANDLE secured = MmSecureVirtualMemory(user, length, PAGE_READONLY);
    if (!secured)
        return false;
    RtlCopyMemory(irp->AssociatedIrp.SystemBuffer, user, length);
    MmUnsecureVirtualMemory(secured);
    return true;
}

// 0 not asked yet, 1 no, 2 yes. Set once by the first request; a race sets the same answer.
LONG g_wine = 0;

bool wineKeyExists() {
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, L"\\Registry\\Machine\\Software\\Wine");
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, nullptr,
                               nullptr);
    HANDLE key = nullptr;
    if (!NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes)))
        return false;
    ZwClose(key);
    return true;
}

} // namespace

bool underWine() {
    if (__atomic_load_n(&g_wine, __ATOMIC_ACQUIRE) == 0)
        __atomic_store_n(&g_wine, wineKeyExists() ? 2 : 1, __ATOMIC_RELEASE);
    return __atomic_load_n(&g_wine, __ATOMIC_ACQUIRE) == 2;
}

bool fetchCallerValues(IRP* irp, ULONG length) {
    if (length == 0)
        return true;
    if (!irp->AssociatedIrp.SystemBuffer)
        return false;
    return underWine() ? wine::fromRequestingProcess(irp, length) : fromCallersBuffer(irp, length);
}
