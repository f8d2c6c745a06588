#include "platform/wdm/pool.h"

#include "platform/wdm/irql.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <unordered_set>

namespace platform::wdm {

namespace {

// Sits before every block, padded so the block keeps the strictest alignment.
struct alignas(std::max_align_t) Header {
    ULONG tag;
};

struct Pool {
    std::mutex mutex;
    std::map<ULONG, ULONG> outstanding;   // by tag
    std::unordered_set<const void*> live; // so that a bad free is told apart from a good one
    ULONG total = 0;
    ULONG succeedFirst = 0;
    ULONG thenFail = 0;
};

Pool& pool() {
    static Pool* instance = new Pool; // never destroyed: drivers may free during exit
    return *instance;
}

// Whether a test has asked for this allocation to fail; the caller holds the pool lock.
bool injectedFailure(Pool& p) {
    if (p.thenFail == 0)
        return false;
    if (p.succeedFirst > 0) {
        --p.succeedFirst;
        return false;
    }
    --p.thenFail;
    return true;
}

PVOID allocate(SIZE_T size, ULONG tag, bool mayFail) {
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    if (mayFail && injectedFailure(p))
        return nullptr;
    void* raw = std::malloc(sizeof(Header) + size);
    if (!raw)
        return nullptr;
    auto* header = new (raw) Header{tag};
    p.live.insert(header + 1);
    ++p.outstanding[tag];
    ++p.total;
    return header + 1;
}

} // namespace

PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T size, ULONG tag) {
    requireIrqlAtMost(type == PagedPool ? APC_LEVEL : DISPATCH_LEVEL,
                      "ExAllocatePoolWithTag at too high an IRQL");
    return allocate(size, tag, true);
}

PVOID allocateSystemPool(SIZE_T size, ULONG tag) {
    return allocate(size, tag, false);
}

void ExFreePool(PVOID block) {
    requireIrqlAtMost(DISPATCH_LEVEL, "ExFreePool above DISPATCH_LEVEL");
    if (!block)
        bugCheck(BAD_POOL_CALLER, "ExFreePool of a null pointer");
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    if (p.live.erase(block) == 0)
        bugCheck(BAD_POOL_CALLER, "ExFreePool of memory that is not a live pool block",
                 reinterpret_cast<ULONG_PTR>(block));
    auto* header = static_cast<Header*>(block) - 1;
    --p.outstanding[header->tag];
    --p.total;
    std::free(header);
}

ULONG poolBlocksOutstanding() {
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    return p.total;
}

ULONG poolBlocksOutstanding(ULONG tag) {
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    auto it = p.outstanding.find(tag);
    return it == p.outstanding.end() ? 0 : it->second;
}

void failPoolAllocations(ULONG succeedFirst, ULONG thenFail) {
    auto& p = pool();
    std::lock_guard lock(p.mutex);
    p.succeedFirst = succeedFirst;
    p.thenFail = thenFail;
}

} // namespace platform::wdm
