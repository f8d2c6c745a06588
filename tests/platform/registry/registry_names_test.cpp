#include "platform/registry/names.h"
#include "platform/registry/registry.h"
#include "tests/platform/registry/registry_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::registry;

namespace {

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// `levels` keys named "a", one below the other.
std::string chain(std::size_t levels) {
    std::string path = "a";
    for (std::size_t i = 1; i < levels; ++i)
        path += "\\a";
    return path;
}

class RegistryNames : public arcus_test::RegistryTest {
protected:
    std::vector<std::string> valueNames(Key key) {
        std::vector<std::string> names;
        std::string name(kMaxValueNameBytes, '\0');
        for (std::uint32_t i = 0;; ++i) {
            auto size = static_cast<std::uint32_t>(name.size());
            if (enumValue(key, i, name.data(), &size, nullptr, nullptr, nullptr) != kSuccess)
                return names;
            names.push_back(name.substr(0, size));
        }
    }
};

TEST_F(RegistryNames, LimitsCountCharactersNotBytes) {
    // 'ä' and 'ж' take two bytes, '€' three, '😀' four: each is one character.
    struct Case {
        std::string name;
        bool fitsKey;
        bool fitsValue;
    };
    const Case cases[] = {
        {repeat("k", 255), true, true},           {repeat("k", 256), false, true},
        {repeat("ä", 255), true, true},           {repeat("ä", 256), false, true},
        {repeat("€", 254) + "😀", true, true},     {repeat("v", 16383), false, true},
        {repeat("ж", 16383), false, true},        {repeat("v", 16384), false, false},
        {repeat("ж", 16383) + "x", false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        Key parent = create(HKEY_CURRENT_USER, "Software\\Limits\\" + std::to_string(i));
        Key child = nullptr;
        Status key = createKey(parent, c.name, &child);
        EXPECT_EQ(key, c.fitsKey ? kSuccess : kInvalidParameter);
        if (child)
            closeKey(child);
        std::uint32_t one = 1;
        EXPECT_EQ(setValue(parent, c.name, ValueType::Dword, &one, 4),
                  c.fitsValue ? kSuccess : kInvalidParameter);
        // What was taken reads back whole through a buffer of the documented size; nothing else is kept.
        EXPECT_EQ(valueNames(parent),
                  c.fitsValue ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    }
}

TEST_F(RegistryNames, KeysLieAtMost512LevelsBelowTheirRoot) {
    create(HKEY_CURRENT_USER, chain(512));
    Key refused = nullptr;
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, chain(513), &refused), kFileNameExcedRange);
    EXPECT_EQ(refused, nullptr);

    // Counted from the root whatever handle the path starts at; a refused path leaves nothing behind.
    Key deep = create(HKEY_CURRENT_USER, chain(510));
    EXPECT_EQ(createKey(deep, "x\\y\\z", &refused), kFileNameExcedRange);
    EXPECT_EQ(openKey(deep, "x", &refused), kFileNotFound);
    create(deep, "x\\y");

    // HKEY_CLASSES_ROOT lies two levels below HKEY_LOCAL_MACHINE.
    create(HKEY_CLASSES_ROOT, chain(510));
    EXPECT_EQ(createKey(HKEY_CLASSES_ROOT, chain(511), &refused), kFileNameExcedRange);
}

TEST_F(RegistryNames, CaseIsIgnoredBeyondAsciiAsByWindowsUpperCaseTable) {
    struct Case {
        const char* created;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"Ärger", "äRGER", true},
        {"ÉTÉ", "été", true},
        {"ÿ", "Ÿ", true},
        {"Łódź", "łÓDŹ", true},
        {"Șir", "șIR", true},
        {"ΣΟΦΙΑ", "σοφια", true},
        {"Жук", "жУК", true},
        {"Ёлка", "ёЛКА", true},
        {"Їжак", "їЖАК", true},
        {"ß", "SS", false},
        {"ß", "ss", false},
        {"\u212A", "k", false}, // the Kelvin sign is upper case already; 'k' upper-cases to 'K'
        {"\u0130", "i", false},
        {"a\xff", "A\xff", true}, // bytes that are no UTF-8 stay as they are
        {"ǆ", "Ǆ", true},
        // Upper-casing these does not lead back to them, so Windows' table leaves them alone.
        {"ı", "I", false},
        {"ı", "i", false},
        {"ς", "Σ", false},
        {"ς", "σ", false},
        {"ǅ", "ǆ", false},
        {"ǅ", "Ǆ", false},
        {"ſ", "S", false},
        {"µ", "μ", false},
        // Nor does it reach beyond 16 bits.
        {"\U00010428", "\U00010400", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.created);
        Key parent = create(HKEY_CURRENT_USER, "Software\\Fold\\" + std::to_string(i));
        create(parent, c.created);
        std::uint32_t one = 1;
        ASSERT_EQ(setValue(parent, c.created, ValueType::Dword, &one, 4), kSuccess);

        Key found = nullptr;
        EXPECT_EQ(openKey(parent, c.asked, &found), c.same ? kSuccess : kFileNotFound);
        if (found)
            closeKey(found);
        std::uint32_t size = 4;
        EXPECT_EQ(queryValue(parent, c.asked, nullptr, &one, &size), c.same ? kSuccess : kFileNotFound);
        // Writing under the other spelling changes the one value, keeping the name it was created with.
        ASSERT_EQ(setValue(parent, c.asked, ValueType::Dword, &one, 4), kSuccess);
        EXPECT_EQ(valueNames(parent).size(), c.same ? 1u : 2u);
        EXPECT_EQ(valueNames(parent).front(), c.created);
        EXPECT_EQ(sameName(c.created, c.asked), c.same);
    }
}

} // namespace
