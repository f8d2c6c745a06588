#pragma once

// The component object model as in-process servers and their hosts meet it: result codes,
// IUnknown and IClassFactory. The interfaces are abstract classes whose virtual functions are
// declared in the order of the system's interface tables; the C++ virtual table is the binary
// interface, so a host and a library built apart agree on it. Their methods use the system's COM
// calling convention (platform/base/callconv.h), as every override must.
//
// Threads: nothing here holds state; objects define their own threading.

#include "platform/base/callconv.h"
#include "platform/base/guid.h"

#include <cstdint>
#include <string>

namespace platform {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using CLSID = Guid;
using IID = Guid;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND): the library named in the registry would not load.
constexpr HRESULT HRESULT_MOD_NOT_FOUND = static_cast<HRESULT>(0x8007007E);

constexpr bool succeeded(HRESULT result) {
    return result >= 0;
}
constexpr bool failed(HRESULT result) {
    return result < 0;
}

constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// No virtual destructor: an object is destroyed only by its own Release.
class IUnknown {
public:
    virtual HRESULT PLATFORM_STDMETHOD QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG PLATFORM_STDMETHOD AddRef() = 0;
    virtual ULONG PLATFORM_STDMETHOD Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT PLATFORM_STDMETHOD CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT PLATFORM_STDMETHOD LockServer(std::int32_t lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The exports every in-process server has, as a host or the system calls them.
using DllGetClassObjectFunction = HRESULT(PLATFORM_WINAPI*)(const CLSID& clsid, const IID& iid,
                                                            void** object);
using DllCanUnloadNowFunction = HRESULT(PLATFORM_WINAPI*)();

// The role of StringFromCLSID: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
HRESULT stringFromClsid(const CLSID& clsid, std::string* text);

} // namespace platform
