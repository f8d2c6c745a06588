/*
 * Turns a class id into a factory and the factory into objects. kzGetClassObject finds the id in a
 * fixed table and wraps the entry's create function in a new factory, which CreateInstance later
 * forwards to. The factory lives by its reference count, while LockServer acts on state kept for
 * the whole server.
 */
#include "asio/kzclassfactory.h"

#include "asio/kzasiodriver.h"
#include "asio/kzdriverid.h"
#include "asio/kzserverstate.h"

#include <new>

using namespace platform;

namespace {

struct ClassEntry {
    const char* name;
    const CLSID* clsid;
    KzClassFactory::CreateFunction create;
};

const ClassEntry kClassTable[] = {
    {kArcusDriverName, &kArcusDriverClsid, &KzAsioDriver::createInstance},
};

const ClassEntry* findClass(const CLSID& clsid) {
    for (const auto& entry : kClassTable)
        if (*entry.clsid == clsid)
            return &entry;
    return nullptr;
}

} // namespace

HRESULT KzClassFactory::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG KzClassFactory::AddRef() {
    return m_references.fetch_add(1) + 1;
}

ULONG KzClassFactory::Release() {
    // fetch_sub returns the count before the change, so the last reference gives 1 - 1 = 0. The
    // result stays in a local because the member is gone after the delete.
    ULONG left = m_references.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

HRESULT KzClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
    return m_create(outer, iid, object);
}

HRESULT KzClassFactory::LockServer(int32_t lock) {
    kzserver::lockServer(lock != 0);
    return S_OK;
}

HRESULT kzGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory)
        return E_NOINTERFACE;
    const ClassEntry* entry = findClass(clsid);
    if (!entry)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) KzClassFactory(entry->create);
    if (!factory)
        return E_OUTOFMEMORY;
    // The count starts at 0; this makes it 1, the reference the caller must release.
    factory->AddRef();
    *object = static_cast<IClassFactory*>(factory);
    return S_OK;
}
