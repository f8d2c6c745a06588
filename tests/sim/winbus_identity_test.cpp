// The simulated USB bus for Windows reports the interface under the identity the Linux catalogue
// gives it: the same descriptors, strings and product id in every mode the bus simulates, and
// the hardware ids the drivers' INF files match: the flash driver's in the update mode, the kernel
// audio driver's in the audio and ASIO modes.

#include "sim/catalog/products.h"
#include "sim/kernel/sim_device.h"
#include "sim/winbus/identities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes(const uint8_t* data, size_t size) {
    return std::vector<uint8_t>(data, data + size);
}

// Builds the bytes a USB device returns for a string: a length that counts the two header bytes,
// descriptor type 3, then each UTF-16 unit low byte first. u"AB" becomes 6, 3, 0x41, 0, 0x42, 0.
// The length is a single byte, so the text can have at most 126 units.
std::vector<uint8_t> stringDescriptor(const char16_t* text) {
    std::u16string s(text);
    std::vector<uint8_t> d{uint8_t(2 + 2 * s.size()), 3};
    for (char16_t c : s) {
        d.push_back(uint8_t(c));
        d.push_back(uint8_t(c >> 8));
    }
    return d;
}

// The NUL-separated ids of a list, in order.
std::vector<std::u16string> idList(const char16_t* list) {
    std::vector<std::u16string> ids;
    // An empty id ends the list. The step runs after the body, so ids.back() is the id just read,
    // and the extra 1 skips its NUL: for "AB", "C" the pointer moves to offset 3, then to 5, where
    // the closing NUL stops it.
    for (const char16_t* at = list; *at; at += ids.back().size() + 1)
        ids.emplace_back(at);
    return ids;
}

} // namespace

TEST(WinBusIdentities, EveryModeOfTheBusIsTheCataloguesInterface) {
    const sim::Product* product = sim::findProduct("arcus12");
    ASSERT_NE(product, nullptr);
    int simulated = 0;
    for (uint32_t mode = 1; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(simbus::isHardwareMode(mode));
        const simbus::UsbIdentity* identity = simbus::identityOf(mode);
        // A mode without an identity is skipped here, but the count after the loop must be 6, so a
        // missing one still fails the test.
        if (!identity)
            continue;
        ++simulated;
        sim::SimDevice device(*product, *sim::findPersonality(*product, int(mode)));
        EXPECT_EQ(identity->mode, mode);
        EXPECT_EQ(bytes(identity->deviceDescriptor, 18), device.usbDeviceDescriptor());
        auto raw = sim::descriptorsOf(*product, *sim::findPersonality(*product, int(mode)));
        // Fatal on a mismatch, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(identity->configurationCount, raw.configurations.size());
        for (size_t c = 0; c < raw.configurations.size(); ++c)
            EXPECT_EQ(bytes(identity->configurations[c].bytes, identity->configurations[c].length),
                      raw.configurations[c]);
        EXPECT_EQ(stringDescriptor(identity->maker), device.usbStringDescriptor(1));
        EXPECT_EQ(stringDescriptor(identity->product), device.usbStringDescriptor(2));
    }
    EXPECT_EQ(simulated, 6);
    // The neighbours of the valid range 1 to 6 have no identity.
    EXPECT_EQ(simbus::identityOf(0), nullptr);
    EXPECT_EQ(simbus::identityOf(7), nullptr);
}

TEST(WinBusIdentities, TheUpdateModesIdsAreTheOnesTheFlashDriversInfNames) {
    const simbus::UsbIdentity* update = simbus::identityOf(6);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(std::u16string(update->deviceId), u"USB\\VID_1D2A&PID_0015");
    // The vectors compare in order as well as content: the id with the revision comes before the
    // one without it.
    EXPECT_EQ(idList(update->hardwareIds),
              (std::vector<std::u16string>{u"USB\\VID_1D2A&PID_0015&REV_0100", u"USB\\VID_1D2A&PID_0015"}));
    EXPECT_EQ(idList(update->compatibleIds),
              (std::vector<std::u16string>{u"USB\\Class_FF&SubClass_00&Prot_00", u"USB\\Class_FF&SubClass_00",
                                           u"USB\\Class_FF"}));
}

TEST(WinBusIdentities, TheAudioModesIdsAreTheOnesTheAudioDriversInfNames) {
    for (uint32_t mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        const simbus::UsbIdentity* identity = simbus::identityOf(mode);
        ASSERT_NE(identity, nullptr);
        // The last digit of the product id is the mode less one: mode 1 gives PID_0010 and mode 5
        // gives PID_0014. The update mode, 6, continues the row with PID_0015.
        std::u16string product = u"USB\\VID_1D2A&PID_001" + std::u16string(1, char16_t(u'0' + mode - 1));
        EXPECT_EQ(std::u16string(identity->deviceId), product);
        EXPECT_EQ(idList(identity->hardwareIds),
                  (std::vector<std::u16string>{product + u"&REV_0100", product}));
        // Only the first compatible id is checked here; front() needs the list to hold at least
        // one.
        EXPECT_EQ(idList(identity->compatibleIds).front(), u"USB\\Class_01&SubClass_01&Prot_00");
    }
}
