/*
 * Reads and writes 32-bit numbers by name under the registry key set with Open. Read opens only an
 * existing key, while Write creates it if needed, and both close the handle before judging the
 * status. Until Open supplies a root, Read yields nullopt and Write false.
 */
#include "cpl/settingsstore.h"

namespace cpl {

namespace reg = platform::registry;

void SettingsStore::Open(reg::Key root, std::string path) {
    m_root = root;
    m_path = std::move(path);
}

std::optional<std::uint32_t> SettingsStore::Read(const std::string& name) const {
    reg::Key key = nullptr;
    if (!m_root || reg::openKey(m_root, m_path, &key) != reg::kSuccess)
        return std::nullopt;
    std::uint32_t number = 0;
    // Passed in as the room available and compared afterwards with the bytes reported, so a 2-byte
    // value is refused.
    std::uint32_t size = sizeof number;
    reg::ValueType type = reg::ValueType::None;
    reg::Status status = reg::queryValue(key, name, &type, &number, &size);
    reg::closeKey(key);
    // Only a whole 4-byte number counts: a short text would otherwise pass for a colour.
    if (status != reg::kSuccess || size != sizeof number ||
        (type != reg::ValueType::Dword && type != reg::ValueType::Binary))
        return std::nullopt;
    return number;
}

bool SettingsStore::Write(const std::string& name, std::uint32_t number) const {
    reg::Key key = nullptr;
    if (!m_root || reg::createKey(m_root, m_path, &key) != reg::kSuccess)
        return false;
    reg::Status status = reg::setValue(key, name, reg::ValueType::Dword, &number, sizeof number);
    reg::closeKey(key);
    return status == reg::kSuccess;
}

} // namespace cpl
