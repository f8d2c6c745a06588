// The control panel's settings store: defaults for a fresh account, values as stored, the two
// letter cases of the key, and values that are not 4-byte numbers.

#include "cpl/panelsettings.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace reg = platform::registry;

namespace {

class PanelSettings : public ::testing::Test {
protected:
    // The key does not exist yet at this point. The store still sees values written later, even
    // through another store or the raw registry calls, as the tests below rely on.
    PanelSettings() { m_store.Open(reg::HKEY_CURRENT_USER, cpl::kSettingsPath); }

    // Writes past SettingsStore, whose Write() takes just a number, to plant other types and
    // sizes. A failed ASSERT in here ends this helper, not the test that called it.
    void setRaw(const char* path, const char* name, reg::ValueType type, const void* data,
                std::uint32_t size) {
        reg::Key key = nullptr;
        ASSERT_EQ(reg::createKey(reg::HKEY_CURRENT_USER, path, &key), reg::kSuccess);
        ASSERT_EQ(reg::setValue(key, name, type, data, size), reg::kSuccess);
        reg::closeKey(key);
    }

    // Declared before the store, so it is set up before the store opens and goes away after it.
    arcus_test::TempMachine m_machine;
    cpl::SettingsStore m_store;
};

TEST_F(PanelSettings, FreshAccountGetsTheDefaults) {
    for (int pair = 0; pair < cpl::kOutputPairs; ++pair)
        EXPECT_TRUE(cpl::readStereoLink(m_store, pair)) << pair;
    cpl::PanelColors colors = cpl::readPanelColors(m_store);
    EXPECT_EQ(colors.background, 0x524A3Fu);
    EXPECT_EQ(colors.text, 0x86C4FBu);
    EXPECT_EQ(colors.luminance, 0x7E7261u);
    EXPECT_EQ(colors.levelHigh, 0x0000FFu);
    EXPECT_EQ(colors.levelLow, 0x00FF00u);
    // The render mode has no default of its own; an empty optional tells the caller that nothing
    // was stored.
    EXPECT_FALSE(colors.renderMode.has_value());
    reg::Key key = nullptr;
    EXPECT_EQ(reg::openKey(reg::HKEY_CURRENT_USER, cpl::kSettingsPath, &key), reg::kFileNotFound)
        << "reading creates nothing";
}

TEST_F(PanelSettings, OnePairUnlinkedAndRenderModeWithShades) {
    // The number in the name is the pair's index counted from 0, so this unlinks pair 1 and leaves
    // its neighbours 0 and 2 at the default.
    ASSERT_TRUE(m_store.Write("Stereogang Out 1", 0));
    ASSERT_TRUE(m_store.Write("RenderMode", 2));
    EXPECT_TRUE(cpl::readStereoLink(m_store, 0));
    EXPECT_FALSE(cpl::readStereoLink(m_store, 1));
    EXPECT_TRUE(cpl::readStereoLink(m_store, 2));
    // Reading adds 8 to what is stored: the 2 written directly above comes back as 10, and the 1
    // in the next test as 9.
    EXPECT_EQ(cpl::readPanelColors(m_store).renderMode, 10u);
}

TEST_F(PanelSettings, BothLetterCasesNameOneKey) {
    cpl::SettingsStore upper;
    upper.Open(reg::HKEY_CURRENT_USER, "Software\\Veltrona Electronic GmbH\\ARCUS 12\\ControlPanel");
    cpl::PanelColors written;
    written.background = 0x112233;
    written.renderMode = 1;
    cpl::writePanelColors(upper, written);
    cpl::writeStereoLink(upper, 2, false);
    // Read through the store opened with the other spelling, so the values can come only from a
    // key shared by both.
    cpl::PanelColors read = cpl::readPanelColors(m_store);
    EXPECT_EQ(read.background, 0x112233u);
    EXPECT_EQ(read.renderMode, 9u);
    EXPECT_FALSE(cpl::readStereoLink(m_store, 2));
}

TEST_F(PanelSettings, ValuesThatAreNotFourByteNumbersAreIgnored) {
    // Each of the three values breaks the rule differently: text of the wrong size, text of
    // exactly 4 bytes, and a number of 2 bytes. Checking the size alone would let the second
    // through, and checking the type alone the third.
    const char text12[] = "0x00FF00FF00"; // 12 characters and the terminator
    const char text3[] = "abc";           // 4 bytes, but text
    const std::uint8_t shortNumber[2] = {1, 2};
    setRaw(cpl::kSettingsPath, "ColText", reg::ValueType::Sz, text12, sizeof text12);
    setRaw(cpl::kSettingsPath, "ColBgrd", reg::ValueType::Sz, text3, sizeof text3);
    setRaw(cpl::kSettingsPath, "ColLum", reg::ValueType::Dword, shortNumber, sizeof shortNumber);
    // A bad value is treated like a missing one, so each colour falls back to its default
    // independently.
    cpl::PanelColors colors = cpl::readPanelColors(m_store);
    EXPECT_EQ(colors.text, 0x86C4FBu);
    EXPECT_EQ(colors.background, 0x524A3Fu);
    EXPECT_EQ(colors.luminance, 0x7E7261u);
}

// Failure is reported through the results, false and an empty optional, so callers need no check
// of their own before using a store.
TEST_F(PanelSettings, AStoreThatWasNeverOpenedNeitherReadsNorWrites) {
    cpl::SettingsStore closed;
    EXPECT_FALSE(closed.Write("ColText", 1));
    EXPECT_FALSE(closed.Read("ColText").has_value());
}

} // namespace
