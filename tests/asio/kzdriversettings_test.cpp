/*
 * Checks that driver settings read from the registry come out valid whatever is stored there. The
 * fixture works on the key kSettingsKeyPath below HKEY_LOCAL_MACHINE; a test puts raw values
 * there, then lets loadDriverSettings or readSwapLsbMsb read them through the same m_key. Loading
 * also writes to the key, so a test that loads repeatedly has to clear it in between. The last
 * test covers KzRegistryKey itself.
 */
#include "asio/kzdriversettings.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace platform::registry;

namespace {

class DriverSettings : public ::testing::Test {
protected:
    void setDword(const char* name, uint32_t value) { ASSERT_TRUE(m_key.writeDword(name, value)); }
    void setString(const char* name, const char* text) {
        // Uses the plain registry calls, because the value must be stored with the type Sz.
        Key key = nullptr;
        ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath, &key), kSuccess);
        // The size includes the terminating zero, so "1" is stored as two bytes.
        ASSERT_EQ(setValue(key, name, ValueType::Sz, text, static_cast<uint32_t>(std::strlen(text) + 1)),
                  kSuccess);
        closeKey(key);
    }

    arcus_test::TempMachine m_machine;
    KzRegistryKey m_key{kSettingsKeyPath};
};

TEST_F(DriverSettings, StoredValuesOrTheirDefaults) {
    struct Case {
        // An empty optional means the value is not written at all.
        std::optional<uint32_t> dithering, resolution, mode;
        bool expectDithering;
        int32_t expectResolution, expectMode;
    };
    const Case cases[] = {
        {{}, {}, {}, false, 16, 4},      // nothing stored
        {1, 24, 1, true, 24, 1},         // all valid
        {0, 32, 5, false, 32, 5},        // the other ends
        {2, 20, 0, false, 16, 4},        // out of range
        {1, 0xFFFFFFFF, 6, true, 16, 4}, // far out of range
        {{}, 16, 3, false, 16, 3},
    };
    for (const auto& c : cases) {
        // Without this a row would inherit the values of the row before: the last one would find
        // UseDithering 1 and load dithering as true.
        deleteKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        if (c.dithering)
            setDword("UseDithering", *c.dithering);
        if (c.resolution)
            setDword("Resolution", *c.resolution);
        if (c.mode)
            setDword("PerformanceMode", *c.mode);
        KzDriverSettings settings = loadDriverSettings(m_key);
        EXPECT_EQ(settings.dithering, c.expectDithering);
        EXPECT_EQ(settings.resolution, c.expectResolution);
        EXPECT_EQ(settings.performanceMode, c.expectMode);
        // The validated resolution is written back at once.
        uint32_t stored = 0;
        // This holds for the first row too: nothing was stored, yet 16 is there after loading.
        EXPECT_TRUE(m_key.readDword("Resolution", &stored));
        EXPECT_EQ(stored, static_cast<uint32_t>(c.expectResolution));
    }
}

TEST_F(DriverSettings, ValuesOfAnotherTypeCountAsAbsent) {
    setString("SwapLSBMSB", "1");
    setString("PerformanceMode", "2");
    EXPECT_FALSE(readSwapLsbMsb(m_key));
    EXPECT_EQ(loadDriverSettings(m_key).performanceMode, 4);
    // Replaces the string of the same name. Only the type made it count as absent, and of the
    // numbers tried, 1 means true and 2 does not.
    setDword("SwapLSBMSB", 1);
    EXPECT_TRUE(readSwapLsbMsb(m_key));
    setDword("SwapLSBMSB", 2);
    EXPECT_FALSE(readSwapLsbMsb(m_key));
}

TEST_F(DriverSettings, RegistryKeyOpensPerAccess) {
    uint32_t value = 7;
    EXPECT_FALSE(m_key.readDword("Resolution", &value)); // the key does not exist yet
    // A failed read leaves the caller's variable alone.
    EXPECT_EQ(value, 7u);
    auto mixer = m_key.subKey("TarvoSettings");
    EXPECT_EQ(mixer->path(), "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings\\TarvoSettings");
    ASSERT_TRUE(mixer->writeDword("Level", 3)); // creates the missing keys on the way
    EXPECT_TRUE(mixer->readDword("Level", &value));
    EXPECT_EQ(value, 3u);
    // Deleting the key behind the object's back is seen at the next access.
    ASSERT_EQ(deleteKey(HKEY_LOCAL_MACHINE, mixer->path().c_str()), kSuccess);
    EXPECT_FALSE(mixer->readDword("Level", &value));
    EXPECT_TRUE(KzRegistryKey::ensureKey("SOFTWARE\\ASIO"));
    // The second call finds the key already there and still succeeds.
    EXPECT_TRUE(KzRegistryKey::ensureKey("SOFTWARE\\ASIO"));
}

} // namespace
