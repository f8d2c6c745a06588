#pragma once

// The reference count every object of the media graph keeps: interlocked, and the object deletes
// itself when the last reference goes. Objects derive from their interfaces and from this, and
// forward AddRef and Release to it.
//
// Threads: any thread.

#include "platform/com/com.h"

#include <atomic>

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
