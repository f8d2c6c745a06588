#pragma once

// Address tokens. Some records shared with drivers carry an address in a 32-bit field, which
// cannot hold a pointer on a 64-bit build. The caller registers the memory and sends the token;
// the driver resolves the token back to the memory, stating how many bytes it needs there.
//
// Threads: any thread. The caller owns the memory and must release the token before freeing it;
// a driver must stop using a resolved pointer once the caller has told it to (e.g. streaming stop).

#include <cstddef>
#include <cstdint>

namespace platform {

// A non-zero token, never handed out twice in a process; 0 for a null pointer.
std::uint32_t registerAddressToken(void* memory, std::size_t size);
// Null when the token is unknown or its memory is smaller than `neededSize`.
void* resolveAddressToken(std::uint32_t token, std::size_t neededSize);
void releaseAddressToken(std::uint32_t token);

} // namespace platform
