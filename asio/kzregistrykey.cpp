/*
 * Reads and writes DWORD values below HKEY_LOCAL_MACHINE by path, opening the key for one access
 * and closing it before the outcome is judged, so no return leaves a handle open.
 */
#include "asio/kzregistrykey.h"

#include "platform/registry/registry.h"

using namespace platform::registry;

bool KzRegistryKey::readDword(const char* name, uint32_t* value) const {
    Key key = nullptr;
    if (!value || openKey(HKEY_LOCAL_MACHINE, m_path.c_str(), &key) != kSuccess)
        return false;
    uint32_t data = 0;
    uint32_t size = sizeof data;
    ValueType type = ValueType::None;
    // size goes in as the room in data and comes back as the stored length. The query fills a
    // local because a failed or mistyped one may still have written to it.
    Status status = queryValue(key, name, &type, &data, &size);
    closeKey(key);
    if (status != kSuccess || type != ValueType::Dword || size != sizeof data)
        return false;
    *value = data;
    return true;
}

bool KzRegistryKey::writeDword(const char* name, uint32_t value) const {
    Key key = nullptr;
    // Creation is tried after any failed open, so a key that opens is used as it is.
    if (openKey(HKEY_LOCAL_MACHINE, m_path.c_str(), &key) != kSuccess &&
        createKey(HKEY_LOCAL_MACHINE, m_path.c_str(), &key) != kSuccess)
        return false;
    Status status = setValue(key, name, ValueType::Dword, &value, sizeof value);
    closeKey(key);
    return status == kSuccess;
}

std::unique_ptr<KzRegistryKey> KzRegistryKey::subKey(const char* name) const {
    KzString path = m_path;
    path += "\\";
    path += name;
    return std::make_unique<KzRegistryKey>(path.c_str());
}

bool KzRegistryKey::ensureKey(const char* path) {
    Key key = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess &&
        createKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
        return false;
    closeKey(key);
    return true;
}
