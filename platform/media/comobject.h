#pragma once

// The reference count every object of the media graph keeps: interlocked, and the object deletes
// itself when the last reference goes. Objects derive from this first (so that the object deleted is
// the one allocated, at the same address) and then from their interfaces, and forward AddRef and
// Release to it.
//
// Threads: any thread.

#include "platform/com/com.h"

#include <atomic>
#include <utility>

namespace platform::media {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG addRef() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG release() {
        ULONG left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> m_count{1}; // the creator's reference
};

// An object with one interface besides IUnknown.
template <typename Interface, const IID& kIid> class ComObject : public RefCounted, public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != kIid)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
};

// Makes a T and hands out its interface `iid`; the object goes again when it has none.
template <typename T, typename... Args> HRESULT createObject(const IID& iid, void** object, Args&&... args) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* created = new T(std::forward<Args>(args)...);
    HRESULT result = created->QueryInterface(iid, object);
    created->Release();
    return result;
}

// Hands out `iface` with one more reference.
template <typename Interface> HRESULT hand(Interface* iface, void** object) {
    iface->AddRef();
    *object = iface;
    return S_OK;
}

// Releases a held interface and forgets it.
template <typename Interface> void releaseAndClear(Interface*& iface) {
    if (iface) {
        iface->Release();
        iface = nullptr;
    }
}

} // namespace platform::media
