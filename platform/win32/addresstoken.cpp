// Address tokens on Windows: the address itself. A kernel driver reads the 32-bit field as the
// caller's address, as the records that carry one were made for 32-bit Windows. On 64 bits an
// address above 4 GiB has no token (0), and a driver refuses it.

#include "platform/kernel/addresstoken.h"

namespace platform {

std::uint32_t registerAddressToken(void* memory, std::size_t) {
    auto address = reinterpret_cast<std::uintptr_t>(memory);
    return address == std::uint32_t(address) ? std::uint32_t(address) : 0;
}

void* resolveAddressToken(std::uint32_t token, std::size_t) {
    return reinterpret_cast<void*>(std::uintptr_t(token));
}

void releaseAddressToken(std::uint32_t) {}

} // namespace platform
