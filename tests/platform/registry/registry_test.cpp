#include "platform/registry/registry.h"
#include "tests/platform/registry/registry_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::registry;

namespace {

class Registry : public arcus_test::RegistryTest {
protected:
    std::vector<std::string> subkeys(Key key) {
        std::vector<std::string> names;
        char name[256];
        std::uint32_t size = sizeof name;
        // The size is both input and output, so it is set back to the full capacity before each
        // call. Any status but kSuccess ends the loop, so a name that did not fit would look like
        // the end of the list.
        for (std::uint32_t i = 0; enumKey(key, i, name, &size) == kSuccess; ++i, size = sizeof name)
            names.push_back(name);
        return names;
    }
};

TEST_F(Registry, PathsAndNamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
    Key settings = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings");
    setDword(settings, "UseDithering", 1);
    // Writing again under another case changes the data, not the name.
    setDword(settings, "USEDITHERING", 2);

    Key again = nullptr;
    // Every part of the path differs in case from the one created, so each level has to be matched
    // without regard to case.
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, "software\\asio\\ARCUS 12 usb asio\\SETTINGS", &again), kSuccess);
    m_open.push_back(again);
    // A start value that is neither 1 nor 2 shows whether the query wrote anything.
    std::uint32_t value = 0xDEADBEEF, size = 4;
    ValueType type = ValueType::None;
    ASSERT_EQ(queryValue(again, "usedithering", &type, &value, &size), kSuccess);
    EXPECT_EQ(type, ValueType::Dword);
    EXPECT_EQ(value, 2u);

    char name[64];
    std::uint32_t nameSize = sizeof name;
    ASSERT_EQ(enumValue(again, 0, name, &nameSize, nullptr, nullptr, nullptr), kSuccess);
    EXPECT_STREQ(name, "UseDithering");
    // On success the length leaves out the NUL, here 12. When the buffer is too short, the size
    // reported includes it.
    EXPECT_EQ(nameSize, std::strlen("UseDithering"));

    Key asio = create(HKEY_LOCAL_MACHINE, "software\\asio");
    // create() opens the key that already exists, and its one child shows that the lower-case path
    // made no second branch.
    EXPECT_EQ(subkeys(asio), std::vector<std::string>{"Arcus 12 USB ASIO"});
    // createKey on an existing key in another case opens it rather than adding a twin.
    EXPECT_EQ(subkeys(create(HKEY_LOCAL_MACHINE, "SOFTWARE")).size(),
              subkeys(create(HKEY_LOCAL_MACHINE, "software")).size());
}

TEST_F(Registry, ShortBufferIsAnsweredWithTheSizeNeededAndNothingCopied) {
    Key key = create(HKEY_CURRENT_USER, "Software\\Test");
    setSz(key, "Text", "hello");

    std::uint32_t size = 0;
    ValueType type = ValueType::None;
    // A null buffer asks for type and size alone and counts as success: five letters and the NUL
    // make 6.
    ASSERT_EQ(queryValue(key, "Text", &type, nullptr, &size), kSuccess);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, ValueType::Sz);

    std::array<unsigned char, 8> buffer;
    buffer.fill(0xAA);
    // Room for 3 of 6 bytes: the call must not fill even those 3, so all eight bytes keep the 0xAA
    // pattern.
    size = 3;
    EXPECT_EQ(queryValue(key, "Text", &type, buffer.data(), &size), kMoreData);
    EXPECT_EQ(size, 6u);
    for (unsigned char b : buffer)
        EXPECT_EQ(b, 0xAA);

    // Exactly enough room is enough; the byte at index 6 shows that the copy stopped there.
    size = 6;
    ASSERT_EQ(queryValue(key, "Text", nullptr, buffer.data(), &size), kSuccess);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer.data()), "hello");
    EXPECT_EQ(buffer[6], 0xAA) << "guard byte after the value";

    // With a buffer but no size, the call cannot know how much room it has.
    EXPECT_EQ(queryValue(key, "Text", nullptr, buffer.data(), nullptr), kInvalidParameter);
}

TEST_F(Registry, ValuesComeBackWithTheirOwnTypeAndSize) {
    struct Case {
        const char* name;
        ValueType type;
        std::string bytes;
    };
    // Types and lengths disagree on purpose, since the registry stores both as given without
    // checking one against the other. The lengths are spelled out because the data contains NUL
    // bytes, at which a plain literal would be cut.
    const Case cases[] = {
        {"SzWhereDwordExpected", ValueType::Sz, std::string("24\0", 3)},
        {"ShortDword", ValueType::Dword, std::string("\x10\x00", 2)},
        {"LongDword", ValueType::Dword, std::string("\x01\x02\x03\x04\x05\x06", 6)},
        {"Binary", ValueType::Binary, std::string("\x00\xff\x7f", 3)},
        {"Empty", ValueType::Binary, std::string()},
        {"MultiSz", ValueType::MultiSz, std::string("a\0b\0\0", 5)},
        {"Odd", static_cast<ValueType>(11), std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)},
    };
    Key key = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Types");
    for (const auto& c : cases)
        ASSERT_EQ(setValue(key, c.name, c.type, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())),
                  kSuccess);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What a DWORD reader does: a 4-byte buffer, then a look at type and size.
        std::array<unsigned char, 4> four;
        four.fill(0xAA);
        std::uint32_t size = 4;
        ValueType type = ValueType::None;
        Status s = queryValue(key, c.name, &type, four.data(), &size);
        // The type is checked before the size, because it must be reported even when the data does
        // not fit.
        EXPECT_EQ(type, c.type);
        // LongDword (6 bytes), MultiSz (5) and Odd (8) take this branch. The other four fit, down
        // to Empty, which succeeds with size 0.
        if (c.bytes.size() > 4) {
            EXPECT_EQ(s, kMoreData);
            EXPECT_EQ(size, c.bytes.size());
            continue;
        }
        EXPECT_EQ(s, kSuccess);
        EXPECT_EQ(size, c.bytes.size());
        // Only the first size bytes belong to the value; a ShortDword leaves the last two of the
        // four untouched.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(four.data()), size), c.bytes);
    }
}

TEST_F(Registry, AStringSetWithoutItsNulIsStoredWithOne) {
    struct Case {
        ValueType type;
        std::string given;
        std::string stored;
    };
    const Case cases[] = {
        {ValueType::Sz, "abc", std::string("abc\0", 4)},
        {ValueType::ExpandSz, "%x%", std::string("%x%\0", 4)},
        {ValueType::MultiSz, std::string("a\0b", 3), std::string("a\0b\0", 4)},
        {ValueType::Sz, std::string("abc\0", 4), std::string("abc\0", 4)},
        {ValueType::MultiSz, std::string("a\0", 2), std::string("a\0", 2)},
        {ValueType::Sz, "", ""},
        {ValueType::Binary, "abc", "abc"},
    };
    Key key = create(HKEY_CURRENT_USER, "Software\\Strings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(setValue(key, "v", c.type, c.given.data(), static_cast<std::uint32_t>(c.given.size())),
                  kSuccess);
        char buffer[8] = {};
        std::uint32_t size = static_cast<std::uint32_t>(c.given.size());
        if (c.stored.size() > c.given.size()) {
            EXPECT_EQ(queryValue(key, "v", nullptr, buffer, &size), kMoreData)
                << "a buffer of the size given";
            EXPECT_EQ(size, c.stored.size());
        }
        size = sizeof buffer;
        ASSERT_EQ(queryValue(key, "v", nullptr, buffer, &size), kSuccess);
        EXPECT_EQ(std::string(buffer, size), c.stored);
    }
}

TEST_F(Registry, APathBelowAKeyMayNotBeginWithABackslash) {
    Key top = create(HKEY_CURRENT_USER, "Software\\Top");
    create(top, "Sub");
    Key key = nullptr;
    EXPECT_EQ(openKey(top, "\\Sub", &key), kBadPathname);
    EXPECT_EQ(createKey(top, "\\New", &key), kBadPathname);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(exists(top, "New"));
    EXPECT_EQ(deleteKey(top, "\\Sub"), kBadPathname);
    EXPECT_EQ(deleteTree(top, "\\Sub"), kBadPathname);
    EXPECT_TRUE(exists(top, "Sub"));
    // Inside and at the end of a path, backslashes are only separators.
    EXPECT_TRUE(exists(top, "Sub\\"));
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, "Software\\\\Top\\Sub"));
}

TEST_F(Registry, KeyWithSubkeysIsNotDeleted) {
    // The handle is that of Child, while Top itself is made on the way. Once Child is deleted
    // below, this becomes the handle of a deleted key.
    Key top = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Top\\Child");
    setDword(top, "Kept", 7);
    EXPECT_EQ(deleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Top"), kAccessDenied);
    std::uint32_t value = 0, size = 4;
    EXPECT_EQ(queryValue(top, "Kept", nullptr, &value, &size), kSuccess) << "the refused delete lost data";

    // Deleting from the bottom up works: with Child gone, Top has no subkeys left and can follow.
    EXPECT_EQ(deleteKey(HKEY_LOCAL_MACHINE, "software\\top\\CHILD"), kSuccess);
    EXPECT_EQ(deleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Top"), kSuccess);
    // A start value other than null shows that a failed openKey clears the handle instead of
    // leaving it alone.
    Key gone = reinterpret_cast<Key>(1);
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Top", &gone), kFileNotFound);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(deleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Top"), kFileNotFound);
    // The open handle of a deleted key neither reads nor writes nor revives it.
    EXPECT_EQ(queryValue(top, "Kept", nullptr, nullptr, &size), kKeyDeleted);
    EXPECT_EQ(setValue(top, "New", ValueType::Dword, &value, 4), kKeyDeleted);
    Key child = nullptr;
    EXPECT_EQ(createKey(top, "Under", &child), kKeyDeleted);
}

TEST_F(Registry, RootsCannotBeDeleted) {
    // An empty path means the parent handle itself, here a root.
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, ""), kAccessDenied);
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, ""), kAccessDenied);
    // Closing a root reports success, so callers may close whatever handle they hold; null is
    // still refused.
    EXPECT_EQ(closeKey(HKEY_LOCAL_MACHINE), kSuccess);
    EXPECT_EQ(closeKey(nullptr), kInvalidHandle);
    Key key = nullptr;
    EXPECT_EQ(openKey(nullptr, "x", &key), kInvalidHandle);
}

TEST_F(Registry, SubkeysListInTheHivesOrderValuesInCreationOrder) {
    Key parent = create(HKEY_CURRENT_USER, "Software\\Order");
    const std::vector<std::string> names{"Zeta", "alpha", "Mid"};
    for (const auto& n : names) {
        create(parent, n);
        setDword(parent, n + "Value", 1);
    }
    // Upper-cased, '_' (0x5F) comes after the letters and digits before them.
    for (const char* more : {"_low", "10", "9", "Alpha2"})
        create(parent, more);
    EXPECT_EQ(subkeys(parent),
              (std::vector<std::string>{"10", "9", "alpha", "Alpha2", "Mid", "Zeta", "_low"}));

    char name[16];
    std::memset(name, 'x', sizeof name);
    std::uint32_t size = 3;
    EXPECT_EQ(enumKey(parent, 2, name, &size), kMoreData);
    EXPECT_EQ(size, 6u) << "\"alpha\" with its NUL";
    EXPECT_EQ(name[0], 'x');
    size = sizeof name;
    EXPECT_EQ(enumKey(parent, 7, name, &size), kNoMoreItems);

    for (std::uint32_t i = 0; i < names.size(); ++i) {
        size = sizeof name;
        std::uint32_t value = 0, dataSize = 4;
        ValueType type = ValueType::None;
        ASSERT_EQ(enumValue(parent, i, name, &size, &type, &value, &dataSize), kSuccess);
        EXPECT_EQ(name, names[i] + "Value");
        EXPECT_EQ(type, ValueType::Dword);
        EXPECT_EQ(value, 1u);
    }
    size = sizeof name;
    EXPECT_EQ(enumValue(parent, 3, name, &size, nullptr, nullptr, nullptr), kNoMoreItems);
}

TEST_F(Registry, ClassesRootIsTheClassesKeyOfTheLocalMachine) {
    Key server = create(HKEY_CLASSES_ROOT, "CLSID\\{0A1B}\\InprocServer32");
    setSz(server, "ThreadingModel", "Apartment");

    Key same = nullptr;
    // Reaches the same key from the other root and in another case, so this covers the link
    // between the roots and the case rule together.
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\clsid\\{0a1b}\\InprocServer32", &same),
              kSuccess);
    m_open.push_back(same);
    char text[16];
    std::uint32_t size = sizeof text;
    ASSERT_EQ(queryValue(same, "threadingmodel", nullptr, text, &size), kSuccess);
    EXPECT_STREQ(text, "Apartment");

    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), std::vector<std::string>{"CLSID"});
    // The delete goes through one root and the check through the other. The create() below opens
    // {0A1B}, which is still there, and finds it without children.
    EXPECT_EQ(deleteKey(HKEY_CLASSES_ROOT, "CLSID\\{0A1B}\\InprocServer32"), kSuccess);
    EXPECT_TRUE(subkeys(create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{0A1B}")).empty());
}

TEST_F(Registry, MissingKeysAndValuesAreNotFound) {
    Key key = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Present");
    std::uint32_t size = 4, value = 0;
    EXPECT_EQ(queryValue(key, "Absent", nullptr, &value, &size), kFileNotFound);
    // The empty name stands for the key's default value, which does not exist until it is set.
    EXPECT_EQ(queryValue(key, "", nullptr, &value, &size), kFileNotFound) << "no default value yet";
    EXPECT_EQ(deleteValue(key, "Absent"), kFileNotFound);
    setDword(key, "Present", 3);
    EXPECT_EQ(deleteValue(key, "PRESENT"), kSuccess);
    EXPECT_EQ(queryValue(key, "Present", nullptr, &value, &size), kFileNotFound);
    // Null data with a length of 4 is refused, as there is nothing to copy from.
    EXPECT_EQ(setValue(key, "x", ValueType::Binary, nullptr, 4), kInvalidParameter);
    Key missing = nullptr;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Present\\Not\\There", &missing), kFileNotFound);
    // One character more than the 255 a key name may have.
    EXPECT_EQ(createKey(HKEY_LOCAL_MACHINE, std::string(256, 'k'), &missing), kInvalidParameter);
}

TEST(RegistryKeyPath, RootNamesShortAndLong) {
    struct Case {
        const char* text;
        Key root;
        const char* subPath;
    };
    // Roots are accepted in short and long form and in either case; the rest of the path keeps its
    // spelling and loses the separating backslash.
    const Case cases[] = {
        {"HKLM\\SOFTWARE\\ASIO", HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO"},
        {"hkey_local_machine\\x", HKEY_LOCAL_MACHINE, "x"},
        {"HKCU", HKEY_CURRENT_USER, ""},
        {"HKEY_CURRENT_USER\\Software\\a b", HKEY_CURRENT_USER, "Software\\a b"},
        {"HKCR\\CLSID", HKEY_CLASSES_ROOT, "CLSID"},
        {"HKEY_CLASSES_ROOT\\.wav", HKEY_CLASSES_ROOT, ".wav"},
    };
    for (const auto& c : cases) {
        Key root = nullptr;
        // The bare root "HKCU" must overwrite this with an empty string, not leave it standing.
        std::string sub = "sentinel";
        ASSERT_TRUE(parseKeyPath(c.text, &root, &sub)) << c.text;
        EXPECT_EQ(root, c.root) << c.text;
        EXPECT_EQ(sub, c.subPath) << c.text;
    }
    // The root name has to match as a whole, so "HKLMX" is not taken for HKLM, and a path that
    // starts without a root is refused.
    for (const char* bad : {"", "HKLMX\\a", "HKEY_USERS\\x", "SOFTWARE\\ASIO"}) {
        Key root = nullptr;
        EXPECT_FALSE(parseKeyPath(bad, &root, nullptr)) << bad;
    }
}

// Uses TEST without the fixture so that no TempMachine exists. A machine still in place from
// elsewhere would change the answer.
TEST(RegistryWithoutMachine, ReportsTheMissingMachine) {
    Key key = nullptr;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, "SOFTWARE", &key), kBadDatabase);
    EXPECT_NE(lastErrorText().find("no machine"), std::string::npos);
}

} // namespace
