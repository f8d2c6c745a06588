#pragma once

// The user's locale (the roles of GetUserDefaultLCID and of the regional settings that choose it),
// kept where the system keeps it: the text value "Locale" of HKEY_CURRENT_USER\Control
// Panel\International, the locale id in eight hexadecimal digits ("0000040C" for French as spoken
// in France). A fresh machine's user has English (United States).
//
// Threads: any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using LCID = std::uint32_t;

constexpr LCID kLocaleEnglishUnitedStates = 0x0409;

// English (United States) when the value is missing or is not a locale id.
LCID getUserDefaultLCID();
// False when the registry refuses the change.
bool setUserDefaultLCID(LCID locale);

// The primary language of a locale id: the low 10 bits (7 German, 12 French, ...).
constexpr std::uint16_t primaryLanguage(LCID locale) {
    return static_cast<std::uint16_t>(locale & 0x3FF);
}

// Locale names such as "fr-FR" or "de-CH", compared without regard to letter case; nothing for a
// name that is not in the table.
std::optional<LCID> localeNamed(const std::string& name);
// The name of a locale id in the table, else empty.
std::string localeName(LCID locale);

} // namespace platform
