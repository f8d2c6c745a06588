/*
 * Reads and writes the user's locale id as hexadecimal text in the registry, and translates
 * between ids and names through a fixed table. Reading falls back to English (United States) on
 * any failure, so callers always get a nonzero id. The registry functions do not consult the
 * table: an id without a name can be stored and read back.
 */
#include "platform/nls/locale.h"

#include "platform/registry/registry.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace platform {

namespace {

namespace reg = registry;

constexpr const char* kInternational = "Control Panel\\International";

struct NamedLocale {
    const char* name;
    LCID id;
};

constexpr std::array kLocales{
    NamedLocale{"en-US", 0x0409}, NamedLocale{"en-GB", 0x0809}, NamedLocale{"de-DE", 0x0407},
    NamedLocale{"de-CH", 0x0807}, NamedLocale{"de-AT", 0x0C07}, NamedLocale{"fr-FR", 0x040C},
    NamedLocale{"fr-CH", 0x100C}, NamedLocale{"fr-BE", 0x080C}, NamedLocale{"fr-CA", 0x0C0C},
    NamedLocale{"it-IT", 0x0410}, NamedLocale{"it-CH", 0x0810}, NamedLocale{"es-ES", 0x0C0A},
    NamedLocale{"es-MX", 0x080A}, NamedLocale{"nl-NL", 0x0413}, NamedLocale{"nl-BE", 0x0813},
    NamedLocale{"pt-PT", 0x0816}, NamedLocale{"pt-BR", 0x0416}, NamedLocale{"ja-JP", 0x0411},
    NamedLocale{"sv-SE", 0x041D}, NamedLocale{"da-DK", 0x0406},
};

// The casts matter because tolower is undefined for negative char values. Both strings must end
// together, so "de" does not match "de-DE".
bool sameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// At most eight hexadecimal digits, not all zero.
std::optional<LCID> parseLocaleText(const char* text, std::size_t length) {
    // Eight digits fill the 32 bits exactly, so the shifts below lose nothing.
    if (length == 0 || length > 8)
        return std::nullopt;
    LCID id = 0;
    for (std::size_t i = 0; i < length; ++i) {
        int c = std::tolower(static_cast<unsigned char>(text[i]));
        int digit = std::isdigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        // "040C" builds up as 0, 4, 0x40, 0x40C.
        id = id << 4 | LCID(digit);
    }
    return id ? std::optional<LCID>(id) : std::nullopt;
}

} // namespace

LCID getUserDefaultLCID() {
    reg::Key key = nullptr;
    if (reg::openKey(reg::HKEY_CURRENT_USER, kInternational, &key) != reg::kSuccess)
        return kLocaleEnglishUnitedStates;
    char text[16] = {};
    // Goes in as the room available and comes back as the size of the stored value.
    std::uint32_t size = sizeof text - 1;
    reg::ValueType type = reg::ValueType::None;
    reg::Status status = reg::queryValue(key, "Locale", &type, text, &size);
    // Closed before the result is examined, so no return below leaks the key.
    reg::closeKey(key);
    if (status != reg::kSuccess || type != reg::ValueType::Sz)
        return kLocaleEnglishUnitedStates;
    // The stored size counts the terminating NUL when there is one.
    std::size_t length = size > 0 && text[size - 1] == '\0' ? size - 1 : size;
    return parseLocaleText(text, length).value_or(kLocaleEnglishUnitedStates);
}

// Creates the key if needed, where the getter only opens it. An id of 0 is stored, but reads back
// as English (United States) because the parser rejects zero.
bool setUserDefaultLCID(LCID locale) {
    reg::Key key = nullptr;
    if (reg::createKey(reg::HKEY_CURRENT_USER, kInternational, &key) != reg::kSuccess)
        return false;
    char text[16];
    std::snprintf(text, sizeof text, "%08X", locale);
    // Nine bytes are the eight padded digits and the NUL: 0x040C is stored as "0000040C".
    reg::Status status = reg::setValue(key, "Locale", reg::ValueType::Sz, text, 9);
    reg::closeKey(key);
    return status == reg::kSuccess;
}

std::optional<LCID> localeNamed(const std::string& name) {
    for (const auto& locale : kLocales)
        if (sameName(name, locale.name))
            return locale.id;
    return std::nullopt;
}

// Returns the table's own spelling, so a name looked up as "FR-fr" comes back as "fr-FR".
std::string localeName(LCID id) {
    for (const auto& locale : kLocales)
        if (locale.id == id)
            return locale.name;
    return {};
}

} // namespace platform
