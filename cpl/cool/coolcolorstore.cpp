/*
 * Stores colour sets as raw binary registry values, one section per subkey of a common path. Each
 * operation goes through SectionKey, which opens the key for that call and closes it on every way
 * out, so no handle or cached list is shared between calls. Listing works by index through name,
 * while read, write and remove work by the name found there.
 */
#include "cpl/cool/coolcolorstore.h"

#include "platform/registry/names.h"
#include "platform/registry/registry.h"

#include <cstring>
#include <vector>

namespace cool {

namespace reg = platform::registry;

namespace {

std::string sectionPath(const char* section) {
    return std::string(kColorStorePath) + "\\" + section;
}

// The section's key, closed when it goes.
class SectionKey {
public:
    SectionKey(const char* section, bool create) {
        std::string path = sectionPath(section);
        reg::Status status = create ? reg::createKey(reg::HKEY_CURRENT_USER, path, &m_key)
                                    : reg::openKey(reg::HKEY_CURRENT_USER, path, &m_key);
        // A failed call leaves the key null, which is what the callers test and what keeps the
        // destructor from closing a key that was not opened.
        if (status != reg::kSuccess)
            m_key = nullptr;
    }
    ~SectionKey() {
        if (m_key)
            reg::closeKey(m_key);
    }
    // A copy would close the same key a second time.
    SectionKey(const SectionKey&) = delete;
    SectionKey& operator=(const SectionKey&) = delete;

    reg::Key key() const { return m_key; }

private:
    reg::Key m_key = nullptr;
};

} // namespace

// The length is counted in bytes of the string, so 259 is accepted and 260 refused, and a
// character encoded in several bytes uses up several.
bool CoolColorStore::isValidName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxSetName && name.find('\0') == std::string::npos;
}

int CoolColorStore::count(const char* section) const {
    SectionKey key(section, false);
    if (!key.key())
        return 0;
    int n = 0;
    // Counts upwards until name gives nothing: with three values, indices 0, 1 and 2 answer and 3
    // ends the loop. Values of other types or sizes are counted too, although read refuses them.
    while (name(section, n))
        ++n;
    return n;
}

std::optional<std::string> CoolColorStore::name(const char* section, int index) const {
    SectionKey key(section, false);
    // A negative index must be stopped before the cast below, which would turn -1 into 4294967295.
    if (!key.key() || index < 0)
        return std::nullopt;
    // Room for any name the registry holds: a longer name another program wrote must not end the
    // list early and hide the sets after it.
    std::vector<char> buffer(reg::kMaxValueNameBytes);
    // Holds the buffer's capacity going in and the name's length coming out.
    auto size = std::uint32_t(buffer.size());
    if (reg::enumValue(key.key(), std::uint32_t(index), buffer.data(), &size, nullptr, nullptr, nullptr) !=
        reg::kSuccess)
        return std::nullopt;
    return std::string(buffer.data(), size);
}

std::optional<ColorSet> CoolColorStore::read(const char* section, const std::string& name) const {
    SectionKey key(section, false);
    if (!key.key() || !isValidName(name))
        return std::nullopt;
    unsigned char bytes[sizeof(ColorSet)];
    std::uint32_t size = sizeof bytes;
    reg::ValueType type = reg::ValueType::None;
    // Longer values answer "more data"; shorter ones would leave part of the set undefined.
    if (reg::queryValue(key.key(), name, &type, bytes, &size) != reg::kSuccess || size != sizeof bytes ||
        type != reg::ValueType::Binary)
        return std::nullopt;
    ColorSet set;
    // The stored format is the memory layout of ColorSet, so reordering or resizing its fields
    // would make existing sets unreadable or wrongly read.
    std::memcpy(&set, bytes, sizeof set);
    return set;
}

bool CoolColorStore::write(const char* section, const std::string& name, const ColorSet& set) const {
    // Checked before the key is opened, so that a refused name does not create the section.
    if (!isValidName(name))
        return false;
    SectionKey key(section, true);
    return key.key() &&
           reg::setValue(key.key(), name, reg::ValueType::Binary, &set, sizeof set) == reg::kSuccess;
}

bool CoolColorStore::remove(const char* section, const std::string& name) const {
    SectionKey key(section, false);
    return key.key() && reg::deleteValue(key.key(), name) == reg::kSuccess;
}

} // namespace cool
