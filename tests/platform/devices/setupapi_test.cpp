/*
 * Walks device information sets the way a client program does: get a set for a class, enumerate
 * its interfaces or devices, ask for details or properties, destroy the set. The calls depend on
 * size fields filled in beforehand and on a size query before the real one, so the tests check
 * refusals and untouched memory as closely as results. All tests share one device list in the
 * process; each adds its own devices and removes them at the end, because later tests rely on
 * exact contents and order.
 */
#include "platform/devices/setupapi.h"

#include "fakedriver.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/kernel/event.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;
using platform::devices::InterfaceDescription;

namespace {

// Interface classes of this test only, so that devices of a loaded simulation do not show up.
constexpr Guid kClassA = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
constexpr Guid kClassB = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
constexpr Guid kClassC = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};
// Departed devices stay listed without DIGCF_PRESENT: the snapshot test has a class of its own.
constexpr Guid kClassD = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x04}};
constexpr std::uint8_t kSentinel = 0xCC;
// Extra bytes allocated behind a buffer and never offered to the call, so that a write past the
// stated size shows up.
constexpr std::size_t kGuard = 16;

// Pairs a path with its device instance, so one comparison of two vectors checks paths, devices
// and order together.
struct Found {
    std::string path;
    std::uint32_t devInst;
    bool operator==(const Found&) const = default;
};

// The enumeration exactly as the driver library and the control panel do it: size query, a
// detail record with size field 5, an SP_DEVINFO_DATA with size field 28. Guard bytes behind the
// record must survive.
std::vector<Found> enumerate(HDEVINFO set, const Guid& interfaceClass) {
    std::vector<Found> found;
    SpDeviceInterfaceData data{};
    // The size field has to be set before the first call, since a record with a wrong one is
    // refused.
    data.cbSize = sizeof data;
    std::uint32_t index = 0;
    // The index rises until the call fails. That failure also ends a normal run, which is why the
    // error code is checked after the loop to tell the end of the list from a real fault.
    while (setupDiEnumDeviceInterfaces(set, &interfaceClass, index++, &data)) {
        std::uint32_t required = 0;
        // The size query is meant to fail: it returns false with the insufficient-buffer error and
        // still stores the needed size.
        EXPECT_FALSE(setupDiGetDeviceInterfaceDetail(set, &data, nullptr, 0, &required, nullptr));
        EXPECT_EQ(lastError(), ERROR_INSUFFICIENT_BUFFER);
        std::vector<std::uint8_t> memory(required + kGuard, kSentinel);
        auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(memory.data());
        // Five is the 4-byte size field plus one character of the path, without padding. It names
        // the fixed part of the record, not the size of the buffer, which is passed separately.
        detail->cbSize = 5;
        SpDevinfoData devinfo{};
        // 28 is 4 bytes of size field, 16 of class GUID, 4 of device instance and 4 of the
        // reserved field.
        devinfo.cbSize = 28;
        if (!setupDiGetDeviceInterfaceDetail(set, &data, detail, required, nullptr, &devinfo)) {
            ADD_FAILURE() << "detail failed with " << lastError();
            break;
        }
        // The required size must be exact: the last byte inside it is the path's terminator and
        // the next one is already a guard byte.
        EXPECT_EQ(memory[required - 1], 0) << "path ends at the end of the record";
        EXPECT_TRUE(std::all_of(memory.end() - kGuard, memory.end(), [](auto b) { return b == kSentinel; }));
        found.push_back({detail->devicePath, devinfo.devInst});
    }
    EXPECT_EQ(lastError(), ERROR_NO_MORE_ITEMS);
    return found;
}

// Takes a new set at each call, so the result shows the devices present at that moment, unlike a
// set the caller has held on to.
std::vector<Found> enumeratePresent(const Guid& interfaceClass) {
    HDEVINFO set = setupDiGetClassDevs(&interfaceClass, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    auto found = enumerate(set, interfaceClass);
    EXPECT_TRUE(setupDiDestroyDeviceInfoList(set));
    return found;
}

// The first interface of `interfaceClass` in a fresh set; the caller destroys the set.
HDEVINFO firstInterface(const Guid& interfaceClass, SpDeviceInterfaceData& data) {
    // Leaves the set open because the record in data refers to it and is useful only together with
    // it.
    HDEVINFO set = setupDiGetClassDevs(&interfaceClass, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    data = {};
    data.cbSize = sizeof data;
    EXPECT_TRUE(setupDiEnumDeviceInterfaces(set, &interfaceClass, 0, &data));
    return set;
}

} // namespace

// Mixes two classes, a removed device and a device with both classes, so that filtering by class,
// filtering by presence and order are tested at once.
TEST(SetupApi, EnumeratesThePresentInterfacesOfOneClassInOrder) {
    std::uint32_t first = fake::addDevice("fakeenum", {{kClassA, ""}});
    std::uint32_t other = fake::addDevice("fakeenum", {{kClassB, ""}});
    std::uint32_t gone = fake::addDevice("fakeenum", {{kClassA, ""}});
    std::uint32_t second = fake::addDevice("fakeenum", {{kClassB, ""}, {kClassA, "global"}});
    // Removed before the set is taken. Its place between first and second means that a missed
    // filter would show up in the middle of the list.
    ASSERT_TRUE(devices::surpriseRemove(gone));

    // The second device has its class A interface at index 1 and its class B interface at index 0,
    // so the two expectations ask for different paths of the same device.
    const std::vector<Found> expected = {{fake::pathOf(first), first}, {fake::pathOf(second, 1), second}};
    EXPECT_EQ(enumeratePresent(kClassA), expected);
    const std::vector<Found> expectedB = {{fake::pathOf(other), other}, {fake::pathOf(second, 0), second}};
    EXPECT_EQ(enumeratePresent(kClassB), expectedB);
    // Class A is used again by other tests that expect their own devices at index 0 and 1, so none
    // may stay present.
    devices::surpriseRemove(first);
    devices::surpriseRemove(other);
    devices::surpriseRemove(second);
}

TEST(SetupApi, PathsHaveTheSystemsFormAndDifferPerDevice) {
    std::uint32_t one = fake::addDevice("fakepath", {{kClassC, ""}, {kClassC, "global"}});
    std::uint32_t two = fake::addDevice("fakepath", {{kClassC, ""}});
    std::string path = fake::pathOf(one);
    // A search that may start only at position 0 works as a prefix test. The hardware id appears
    // in lower case with its backslash turned into '#'.
    EXPECT_EQ(path.rfind("\\\\?\\usb#vid_0a12&pid_0014#", 0), 0u) << path;
    // The suffix is kClassC written out; its last byte, 0x03, gives the final two digits.
    EXPECT_TRUE(path.ends_with("#{11111111-2222-3333-4444-555555555503}")) << path;
    // Both interfaces have the same device and class, so the reference string is all that
    // separates their paths.
    EXPECT_EQ(fake::pathOf(one, 1), path + "\\global");
    // The two devices share one hardware id, so the difference has to come from the part that
    // identifies the instance.
    EXPECT_NE(fake::pathOf(two), path);
    devices::surpriseRemove(one);
    devices::surpriseRemove(two);
}

TEST(SetupApi, RecordSizeFieldsAndBufferSizesAreChecked) {
    std::uint32_t devInst = fake::addDevice("fakesizes", {{kClassC, ""}});
    SpDeviceInterfaceData data;
    HDEVINFO set = firstInterface(kClassC, data);
    std::uint32_t required = 0;
    ASSERT_FALSE(setupDiGetDeviceInterfaceDetail(set, &data, nullptr, 0, &required, nullptr));
    // Four bytes of size field, the path, and one terminator: a path of 80 characters needs 85
    // bytes.
    ASSERT_EQ(required, 5 + fake::pathOf(devInst).size());

    struct Case {
        const char* name;
        std::uint32_t detailCbSize;
        std::uint32_t offeredSize;
        std::uint32_t devinfoCbSize;
        std::uint32_t error;
    };
    // Each row departs from a valid call in one value. A buffer of 4 bytes cannot hold the fixed
    // part of 5 and counts as a malformed record, while one that is merely a byte short gets the
    // error that invites a retry with more room.
    const Case cases[] = {
        {"64-bit detail size field", 8, required, 28, ERROR_INVALID_USER_BUFFER},
        {"zero detail size field", 0, required, 28, ERROR_INVALID_USER_BUFFER},
        {"record shorter than its fixed part", 5, 4, 28, ERROR_INVALID_USER_BUFFER},
        {"one byte short", 5, required - 1, 28, ERROR_INSUFFICIENT_BUFFER},
        {"wrong devinfo size field", 5, required, 32, ERROR_INVALID_USER_BUFFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> memory(required + kGuard, kSentinel);
        auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(memory.data());
        detail->cbSize = c.detailCbSize;
        SpDevinfoData devinfo{};
        devinfo.cbSize = c.devinfoCbSize;
        EXPECT_FALSE(setupDiGetDeviceInterfaceDetail(set, &data, detail, c.offeredSize, nullptr, &devinfo));
        EXPECT_EQ(lastError(), c.error);
        // The first 4 bytes are skipped because the test itself wrote the size field there. The
        // rest must be unchanged, even when only the devinfo record was at fault.
        EXPECT_TRUE(std::all_of(memory.begin() + 4, memory.end(), [](auto b) { return b == kSentinel; }));
        EXPECT_EQ(devinfo.devInst, 0u);
    }

    SpDeviceInterfaceData wrong{};
    // Index 0 exists in this set, as firstInterface has shown, so the size field is the only
    // reason for the refusal.
    wrong.cbSize = 32;
    EXPECT_FALSE(setupDiEnumDeviceInterfaces(set, &kClassC, 0, &wrong));
    EXPECT_EQ(lastError(), ERROR_INVALID_USER_BUFFER);
    SpDevinfoData devinfo{};
    devinfo.cbSize = 20;
    EXPECT_FALSE(setupDiEnumDeviceInfo(set, 0, &devinfo));
    EXPECT_EQ(lastError(), ERROR_INVALID_USER_BUFFER);

    // A record that names no interface of this set.
    SpDeviceInterfaceData forged = data;
    // Size and class stay valid and only the reserved field changes, so this is the field that
    // ties a record to its entry in the set.
    forged.reserved = 1000;
    // This has the form of a size query, which would normally end with the insufficient-buffer
    // error. The different error shows that the record is checked first.
    EXPECT_FALSE(setupDiGetDeviceInterfaceDetail(set, &forged, nullptr, 0, &required, nullptr));
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);

    setupDiDestroyDeviceInfoList(set);
    devices::surpriseRemove(devInst);
}

TEST(SetupApi, ASetKeepsItsSnapshotWhileDevicesComeAndGo) {
    std::uint32_t stays = fake::addDevice("fakesnap", {{kClassD, ""}});
    std::uint32_t leaves = fake::addDevice("fakesnap", {{kClassD, ""}});
    // Taken between the additions and the changes below; what happens afterwards must not alter
    // it.
    HDEVINFO before = setupDiGetClassDevs(&kClassD, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(before, INVALID_HANDLE_VALUE);

    std::uint32_t arrives = fake::addDevice("fakesnap", {{kClassD, ""}});
    devices::surpriseRemove(leaves);

    // Looking up the path of the departed device works because listDevices still reports it after
    // its removal.
    const std::vector<Found> old = {{fake::pathOf(stays), stays}, {fake::pathOf(leaves), leaves}};
    // The old set must also deliver the details of the departed device, not only count it.
    EXPECT_EQ(enumerate(before, kClassD), old);
    const std::vector<Found> now = {{fake::pathOf(stays), stays}, {fake::pathOf(arrives), arrives}};
    EXPECT_EQ(enumeratePresent(kClassD), now);

    // Without DIGCF_PRESENT the departed device is listed too, marked inactive.
    HDEVINFO all = setupDiGetClassDevs(&kClassD, DIGCF_DEVICEINTERFACE);
    // The three are stays, leaves and arrives, in the order they were added, which makes index 1
    // the departed one and index 2 the newest. Another test using this class would upset the
    // count.
    EXPECT_EQ(enumerate(all, kClassD).size(), 3u);
    SpDeviceInterfaceData data{};
    data.cbSize = sizeof data;
    ASSERT_TRUE(setupDiEnumDeviceInterfaces(all, &kClassD, 1, &data));
    EXPECT_EQ(data.flags, 0u);
    ASSERT_TRUE(setupDiEnumDeviceInterfaces(all, &kClassD, 2, &data));
    EXPECT_EQ(data.flags, SPINT_ACTIVE);

    setupDiDestroyDeviceInfoList(before);
    setupDiDestroyDeviceInfoList(all);
    devices::surpriseRemove(stays);
    devices::surpriseRemove(arrives);
}

TEST(SetupApi, DevicePropertiesWithShortBufferSemantics) {
    std::uint32_t named = fake::addDevice("fakeprops", {{kClassA, ""}}, "ARCUS 12 USB", "USB Audio Device");
    std::uint32_t unnamed = fake::addDevice("fakeprops", {{kClassA, ""}}, "", "USB Audio Device");
    HDEVINFO set = setupDiGetClassDevs(&kClassA, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // The initialisers are size field, class GUID, device instance and reserved field; the calls
    // below fill in all but the first.
    SpDevinfoData namedInfo{28, {}, 0, 0}, unnamedInfo{28, {}, 0, 0};
    // Devices come in the order they were added, so index 0 is the named one. The two comparisons
    // below guard this, since the table relies on it.
    ASSERT_TRUE(setupDiEnumDeviceInfo(set, 0, &namedInfo));
    ASSERT_TRUE(setupDiEnumDeviceInfo(set, 1, &unnamedInfo));
    ASSERT_EQ(namedInfo.devInst, named);
    ASSERT_EQ(unnamedInfo.devInst, unnamed);
    SpDevinfoData end{28, {}, 0, 0};
    EXPECT_FALSE(setupDiEnumDeviceInfo(set, 2, &end));
    EXPECT_EQ(lastError(), ERROR_NO_MORE_ITEMS);

    struct Case {
        const SpDevinfoData* device;
        std::uint32_t property;
        std::uint32_t type;
        std::string bytes; // terminators included
    };
    // The explicit lengths keep the terminators inside the strings: "ARCUS 12 USB" has 12
    // characters and takes 13 bytes. The hardware id is a list of strings, so its 21 characters
    // are followed by two terminators, 23 in all.
    const Case cases[] = {
        {&namedInfo, SPDRP_FRIENDLYNAME, REG_SZ, std::string("ARCUS 12 USB\0", 13)},
        {&namedInfo, SPDRP_DEVICEDESC, REG_SZ, std::string("USB Audio Device\0", 17)},
        {&namedInfo, SPDRP_HARDWAREID, REG_MULTI_SZ, std::string("USB\\VID_0A12&PID_0014\0\0", 23)},
        {&namedInfo, SPDRP_SERVICE, REG_SZ, std::string("fakeprops\0", 10)},
        {&namedInfo, SPDRP_CLASS, REG_SZ, std::string("MEDIA\0", 6)},
        {&unnamedInfo, SPDRP_DEVICEDESC, REG_SZ, std::string("USB Audio Device\0", 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        std::uint32_t type = 0, required = 0;
        std::vector<std::uint8_t> buffer(256 + kGuard, kSentinel);
        // One byte short: nothing copied, the size reported.
        auto shortSize = static_cast<std::uint32_t>(c.bytes.size() - 1);
        // For the 13-byte name 12 bytes are offered. The text itself would fit, but without its
        // terminator, so the call must refuse and not cut it off.
        EXPECT_FALSE(setupDiGetDeviceRegistryProperty(set, c.device, c.property, &type, buffer.data(),
                                                      shortSize, &required));
        EXPECT_EQ(lastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(required, c.bytes.size());
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == kSentinel; }));

        ASSERT_TRUE(setupDiGetDeviceRegistryProperty(set, c.device, c.property, &type, buffer.data(), 256,
                                                     &required));
        EXPECT_EQ(type, c.type);
        // Compares by the reported size, so the terminators are checked along with the text.
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + required), c.bytes);
        EXPECT_EQ(buffer[required], kSentinel);
    }

    // A device without a friendly name lacks the property; the control panel falls back on it.
    char name[256];
    std::memset(name, kSentinel, sizeof name);
    EXPECT_FALSE(
        setupDiGetDeviceRegistryProperty(set, &unnamedInfo, SPDRP_FRIENDLYNAME, nullptr, name, 256, nullptr));
    EXPECT_EQ(lastError(), ERROR_INVALID_DATA);
    // The cast is needed where char is signed, as the byte 0xCC would then compare as a negative
    // number.
    EXPECT_EQ(static_cast<std::uint8_t>(name[0]), kSentinel);

    // A copy of one device's record carrying the instance of another. Both devices are in the set,
    // so checking the instance alone would not notice the mix.
    SpDevinfoData stranger = namedInfo;
    stranger.devInst = unnamed; // does not match the set's record
    EXPECT_FALSE(
        setupDiGetDeviceRegistryProperty(set, &stranger, SPDRP_DEVICEDESC, nullptr, name, 256, nullptr));
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);

    setupDiDestroyDeviceInfoList(set);
    devices::surpriseRemove(named);
    devices::surpriseRemove(unnamed);
}

TEST(SetupApi, SetupClassAndAllClassSets) {
    std::uint32_t devInst = fake::addDevice("fakeclass", {{kClassA, ""}});
    // Has to equal the setup class that fake::addDevice gives its devices, or the first set would
    // not contain the device.
    const Guid media = {0x4D36E96C, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    struct Case {
        const Guid* classGuid;
        std::uint32_t flags;
    };
    // Neither set asks for interfaces, so devices are listed directly: first the present ones of a
    // setup class, then those of all classes without regard to presence.
    for (const Case& c : {Case{&media, DIGCF_PRESENT}, Case{nullptr, DIGCF_ALLCLASSES}}) {
        HDEVINFO set = setupDiGetClassDevs(c.classGuid, c.flags);
        ASSERT_NE(set, INVALID_HANDLE_VALUE);
        bool seen = false;
        SpDevinfoData devinfo{28, {}, 0, 0};
        // The device is searched for and not expected at a fixed index, because both sets may hold
        // devices that other tests or a loaded simulation added.
        for (std::uint32_t i = 0; setupDiEnumDeviceInfo(set, i, &devinfo); ++i) {
            if (devinfo.devInst == devInst) {
                seen = true;
                EXPECT_EQ(devinfo.classGuid, media);
            }
        }
        EXPECT_TRUE(seen);
        setupDiDestroyDeviceInfoList(set);
    }
    devices::surpriseRemove(devInst);
}

TEST(SetupApi, BadArgumentsAndHandlesFailCleanly) {
    // A null class is accepted above together with DIGCF_ALLCLASSES; without that flag there is
    // nothing to select by.
    EXPECT_EQ(setupDiGetClassDevs(nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);

    // A valid handle that is not a device set. The records below are properly filled in, so the
    // handle is the only thing the calls can object to.
    Handle event = createEvent(true, false);
    SpDeviceInterfaceData data{};
    data.cbSize = sizeof data;
    SpDevinfoData devinfo{28, {}, 0, 0};
    for (Handle wrong : {event, INVALID_HANDLE_VALUE, Handle(0)}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(setupDiEnumDeviceInterfaces(wrong, &kClassA, 0, &data));
        EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(setupDiEnumDeviceInfo(wrong, 0, &devinfo));
        EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
        // Destroying must refuse a foreign handle as well, so the event still belongs to the test
        // and is closed by it below.
        EXPECT_FALSE(setupDiDestroyDeviceInfoList(wrong));
    }
    closeHandle(event);
}
