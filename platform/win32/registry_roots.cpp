// The registry's predefined root keys. Defined without <windows.h>, which makes their names macros;
// the values are the system's predefined handles, sign-extended as the system does on 64 bits.

#include "platform/registry/registry.h"

#include <cstdint>

namespace platform::registry {

namespace {

Key predefined(std::uint32_t value) {
    return reinterpret_cast<Key>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

} // namespace

const Key HKEY_CLASSES_ROOT = predefined(0x80000000);
const Key HKEY_CURRENT_USER = predefined(0x80000001);
const Key HKEY_LOCAL_MACHINE = predefined(0x80000002);

} // namespace platform::registry
