#pragma once

// Pool memory. Every block carries its tag; the model counts the blocks not yet freed, in all and
// per tag, so a test can see a driver return everything it took. Freeing a block twice, or memory
// that is not a pool block, stops the system (BAD_POOL_CALLER).
//
// Tests may make allocations fail, as a low-resources simulation does: failPoolAllocations(n, k)
// lets n more allocations succeed, then fails the next k.
//
// Threads: any thread; non-paged pool at most at DISPATCH_LEVEL, paged pool at most at APC_LEVEL.

#include "platform/wdm/types.h"

namespace platform::wdm {

// A four-character pool tag as it reads in memory: poolTag("Wdm "). The model's own; a driver
// writes its tag out, as the system's headers have no such helper.
constexpr ULONG poolTag(const char (&text)[5]) {
    return ULONG(UCHAR(text[0])) | ULONG(UCHAR(text[1])) << 8 | ULONG(UCHAR(text[2])) << 16 |
           ULONG(UCHAR(text[3])) << 24;
}

// Null when the pool cannot give the block (or a test made it fail). The block is not cleared.
PVOID NTAPI ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T size, ULONG tag);
void NTAPI ExFreePool(PVOID block);

// For the model's own managers: counted like any block, spared the failure injection.
PVOID allocateSystemPool(SIZE_T size, ULONG tag);

ULONG poolBlocksOutstanding();
ULONG poolBlocksOutstanding(ULONG tag);
void failPoolAllocations(ULONG succeedFirst, ULONG thenFail);

} // namespace platform::wdm
