// Another product's ASIO driver, as the uninstaller's tests put it beside the Arcus one in the
// shared installation folder: a library the registration program can register and unregister under
// any name. It records itself under HKLM\SOFTWARE\ASIO\Family Test Driver.

#include "platform/registry/registry.h"

#include <cstdint>

namespace {

constexpr const char* kKey = "SOFTWARE\\ASIO\\Family Test Driver";

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    platform::registry::Key key = nullptr;
    if (platform::registry::createKey(platform::registry::HKEY_LOCAL_MACHINE, kKey, &key) != 0)
        return -1;
    platform::registry::closeKey(key);
    return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
    platform::registry::deleteKey(platform::registry::HKEY_LOCAL_MACHINE, kKey);
    return 0;
}
