#pragma once

// KzClassFactory: the library's class factory, handed out by DllGetClassObject. It creates
// KzAsioDriver objects, the one class of the library.
//
// Threads: host threads. A factory deletes itself when its last reference goes.

#include "platform/com/com.h"

#include <atomic>

class KzClassFactory final : public platform::IClassFactory {
public:
    using CreateFunction = platform::HRESULT (*)(platform::IUnknown* outer, const platform::IID& iid,
                                                 void** object);
    // `create` makes the class the factory was handed out for.
    explicit KzClassFactory(CreateFunction create) : m_create(create) {}

    platform::HRESULT PLATFORM_STDMETHOD QueryInterface(const platform::IID& iid, void** object) override;
    platform::ULONG PLATFORM_STDMETHOD AddRef() override;
    platform::ULONG PLATFORM_STDMETHOD Release() override;
    platform::HRESULT PLATFORM_STDMETHOD CreateInstance(platform::IUnknown* outer, const platform::IID& iid,
                                                        void** object) override;
    platform::HRESULT PLATFORM_STDMETHOD LockServer(int32_t lock) override;

private:
    ~KzClassFactory() = default;
    CreateFunction m_create;
    std::atomic<platform::ULONG> m_references{0};
};

// The body of DllGetClassObject: looks the class up in the library's class table.
platform::HRESULT kzGetClassObject(const platform::CLSID& clsid, const platform::IID& iid, void** object);
