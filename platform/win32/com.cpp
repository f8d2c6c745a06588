// COM on Win32 (ole32): class creation through the system's CoCreateInstance, which reads
// HKEY_CLASSES_ROOT\CLSID and speaks the class-factory protocol with the library; apartments.
// Platform and system identifiers share the memory layout of GUID, and the platform's IUnknown
// has the system's table, so pointers pass through as they are.

#include "platform/com/com.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"

#include "platform/win32/windows.h"

#include <objbase.h>

static_assert(sizeof(GUID) == sizeof(platform::Guid));

namespace platform {

namespace {

const GUID& win32(const Guid& guid) {
    return reinterpret_cast<const GUID&>(guid);
}

} // namespace

HRESULT coInitialize() {
    return CoInitialize(nullptr);
}

void coUninitialize() {
    CoUninitialize();
}

HRESULT coCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object) {
    return CoCreateInstance(win32(clsid), reinterpret_cast<::IUnknown*>(outer), CLSCTX_INPROC_SERVER,
                            win32(iid), object);
}

void coFreeUnusedLibraries() {
    CoFreeUnusedLibraries();
}

HRESULT stringFromClsid(const CLSID& clsid, std::string* text) {
    LPOLESTR wide = nullptr;
    HRESULT result = StringFromCLSID(win32(clsid), &wide);
    if (FAILED(result))
        return result;
    char narrow[64] = {};
    int written = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    CoTaskMemFree(wide);
    if (written <= 0)
        return E_FAIL;
    *text = narrow;
    return S_OK;
}

} // namespace platform
