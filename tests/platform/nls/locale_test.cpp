// The user's locale: a fresh machine's English, names set and read back, and values in the
// registry that are not locale ids.

#include "platform/nls/locale.h"

#include "platform/registry/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;
namespace reg = platform::registry;

namespace {

// The size is stored exactly as given, so the caller decides whether a text's terminator is
// included. A failed ASSERT leaves only this helper, and the calling test goes on.
void storeLocale(reg::ValueType type, const void* data, std::uint32_t size) {
    reg::Key key = nullptr;
    ASSERT_EQ(reg::createKey(reg::HKEY_CURRENT_USER, "Control Panel\\International", &key), reg::kSuccess);
    ASSERT_EQ(reg::setValue(key, "Locale", type, data, size), reg::kSuccess);
    reg::closeKey(key);
}

} // namespace

TEST(Locale, AFreshUserHasEnglishAndANamedLocaleReadsBack) {
    arcus_test::TempMachine machine;
    EXPECT_EQ(getUserDefaultLCID(), kLocaleEnglishUnitedStates);
    // The number is the primary language, the low ten bits of the locale id: 0x0807 for de-CH
    // gives 7. "DE-ch" shows that names match in any case.
    const std::pair<const char*, std::uint16_t> cases[] = {{"fr-FR", 12}, {"DE-ch", 7},  {"pt-PT", 22},
                                                           {"nl-NL", 19}, {"it-IT", 16}, {"es-ES", 10}};
    for (const auto& [name, language] : cases) {
        SCOPED_TRACE(name);
        auto id = localeNamed(name);
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(setUserDefaultLCID(*id));
        EXPECT_EQ(getUserDefaultLCID(), *id);
        EXPECT_EQ(primaryLanguage(getUserDefaultLCID()), language);
    }
    EXPECT_EQ(localeName(0x0807), "de-CH");
    // Only a complete name matches: neither a language alone nor a name with extra letters is
    // accepted.
    EXPECT_FALSE(localeNamed("fr").has_value());
    EXPECT_FALSE(localeNamed("fr-FRX").has_value());
}

TEST(Locale, AValueThatIsNoLocaleIdGivesEnglish) {
    arcus_test::TempMachine machine;
    // Empty, not hexadecimal, too long, zero, and broken by a blank: each must fall back to
    // English.
    const char* texts[] = {"", "bogus", "000000000409", "00000000", "04 09"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        storeLocale(reg::ValueType::Sz, text, std::uint32_t(std::strlen(text) + 1));
        EXPECT_EQ(getUserDefaultLCID(), kLocaleEnglishUnitedStates);
    }
    // Lower-case digits and a text stored without its terminator still count.
    storeLocale(reg::ValueType::Sz, "0000040c", 8);
    EXPECT_EQ(getUserDefaultLCID(), 0x040Cu);
    // As text, 0407 would be a valid id for German; stored as a number it has the wrong type and
    // must not count.
    std::uint32_t number = 0x0407;
    storeLocale(reg::ValueType::Dword, &number, sizeof number);
    EXPECT_EQ(getUserDefaultLCID(), kLocaleEnglishUnitedStates);
}
