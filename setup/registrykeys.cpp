/*
 * Looks up keys by opening them and deletes one only after finding neither a first subkey nor a
 * first value in it.
 */
#include "setup/registrykeys.h"

#include "platform/registry/names.h"
#include "platform/registry/registry.h"

namespace setup {

using namespace platform::registry;

bool keyExists(const std::string& path) {
    Key key = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
        return false;
    closeKey(key);
    return true;
}

void deleteKeyIfEmpty(const std::string& path) {
    Key key = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
        return;
    char name[kMaxValueNameBytes];
    std::uint32_t size = sizeof name;
    // Only the answer that there are no more items proves emptiness; a failed call leaves the key
    // in place.
    bool empty = enumKey(key, 0, name, &size) == kNoMoreItems;
    size = sizeof name;
    empty = empty && enumValue(key, 0, name, &size, nullptr, nullptr, nullptr) == kNoMoreItems;
    closeKey(key);
    if (empty)
        deleteKey(HKEY_LOCAL_MACHINE, path);
}

} // namespace setup
