// The flash-update driver as a machine has it installed: loaded for the update mode from its
// service entry, reached by programs through the device path or its link, updating the firmware.

#include "platform/base/lasterror.h"
#include "platform/debuglog/debuglog.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/kbx3/kbx3.h"
#include "platform/registry/registry.h"
#include "platform/services/services.h"
#include "platform/time/testclock.h"
#include "platform/version/fileversion.h"
#include "platform/wdm/pnp.h"
#include "platform/wdm/pool.h"
#include "sim/kernel/audio_driver.h"
#include "sim/usb/usb_bus.h"
#include "tests/support/temp_machine.h"
#include "tools/flashtool/flash_client.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr uint32_t kUpdateMode = 6;
// Lets the unplug test count the blocks allocated under this tag apart from the pool's total.
const wdm::ULONG kDriverTag = wdm::poolTag("Wdm ");

// Runs the driver inside the test process on a temporary machine. SetUp puts the module file and
// its service entry in place and starts the test clock; each test then plugs its own devices,
// because some of them have to change the machine first. Devices plugged through plug() are
// remembered in m_plugged and unplugged again in TearDown.
class InstalledDriver : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(ARCUS_FLASH_MODULE, m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32" /
                                                           "DRIVERS" / "kbx3up.sys");
        ASSERT_FALSE(createKernelDriverService("kbx3up", "system32\\drivers\\kbx3up.sys").isError());
        TestClock::enable(10000);
    }
    // The order matters: unplugging starts work that pnpWaitIdle lets finish, and the test clock
    // is switched off after that. The list is not pruned, so in the mid-update test it still holds
    // the devInst whose device a fault has already removed.
    void TearDown() override {
        for (uint32_t devInst : m_plugged)
            sim::unplugDevice(devInst);
        wdm::pnpWaitIdle();
        TestClock::disable();
    }

    // With a saved state the device comes back with the contents it had, such as a partly written
    // flash; without one it starts fresh. The returned devInst identifies this plugging.
    uint32_t plug(const sim::DeviceState* state = nullptr) {
        auto devInst =
            state ? sim::plugDevice("arcus12", kUpdateMode, *state) : sim::plugDevice("arcus12", kUpdateMode);
        EXPECT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
        return devInst.value();
    }

    // Takes the last interface path listed for the device. The result is an empty string when the
    // device is not listed or has no path.
    static std::string usbPath(uint32_t devInst) {
        for (auto& d : devices::listDevices())
            if (d.devInst == devInst && !d.interfacePaths.empty())
                return d.interfacePaths.back();
        return {};
    }

    // Pauses of the update on the test clock, which also ends the firmware's busy time.
    static flashtool::Pacing testPacing() {
        return flashtool::Pacing{[](uint32_t ms) { TestClock::advance(ms); }};
    }

    // Drops the first 0x800 bytes, so index 0 here is flash address 0x0800 and lines up with index
    // 0 of what windowOfFile returns.
    static std::vector<uint8_t> window(const sim::FlashDevice::Flash& flash) {
        return std::vector<uint8_t>(flash.begin() + 0x800, flash.end());
    }

    arcus_test::TempMachine m_machine;
    std::vector<uint32_t> m_plugged;
};

} // namespace

TEST_F(InstalledDriver, TheUpdateModeLoadsItAndProgramsReachItByPathAndByLink) {
    uint32_t devInst = plug();
    // The device's own path and the fixed link must lead to the same device, so both rounds expect
    // identical answers.
    for (std::string path : {usbPath(devInst), std::string("\\\\.\\KBX3Update")}) {
        SCOPED_TRACE(path);
        auto client = flashtool::FlashClient::open(path);
        ASSERT_FALSE(client.isError()) << client.error().message();
        auto descriptor = client.value().deviceDescriptor();
        ASSERT_FALSE(descriptor.isError());
        // Bytes 10 and 11 of a USB device descriptor hold the product ID, low byte first: 0x15 |
        // 0x00 << 8 gives 0x0015.
        EXPECT_EQ(descriptor.value()[10] | descriptor.value()[11] << 8, 0x0015);
        EXPECT_EQ(client.value().readEepromWord(1).value(), 0x0200);
    }
    std::string log = readDebugLog();
    EXPECT_NE(log.find("KBX3FLASH: Entering DriverEntry(), RegistryPath=\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\\REGISTRY\\MACHINE\\SYSTEM\\CurrentControlSet\\Services\\kbx3up\n"),
              std::string::npos);

    auto version = getFileVersionInfo("C:\\WINDOWS\\system32\\drivers\\kbx3up.sys");
    ASSERT_FALSE(version.isError()) << version.error().message();
    EXPECT_EQ(version.value().fileVersion, (std::array<uint16_t, 4>{1, 0, 0, 1}));
    for (auto [name, value] : {std::pair{"FileVersion", "1.00.0.1"},
                               {"ProductVersion", "1.00.0.1"},
                               {"FileDescription", "KBX3 Flash Update Driver"},
                               {"InternalName", "flashupdate"},
                               {"OriginalFilename", "kbx3up.sys"},
                               {"CompanyName", "Veltrona"}})
        EXPECT_EQ(version.value().strings[name], value) << name;
}

TEST_F(InstalledDriver, WithoutItsServiceEntryTheUpdateModeHasNoDriver) {
    // The entry goes before the device is plugged, so no driver can have been loaded from it
    // earlier.
    ASSERT_EQ(
        registry::deleteKey(registry::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\kbx3up"),
        registry::kSuccess);
    uint32_t devInst = plug();
    EXPECT_EQ(createFile(usbPath(devInst), GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    // Error 2 is ERROR_FILE_NOT_FOUND. It has to be read before the next createFile, which may
    // replace it.
    EXPECT_EQ(lastError(), 2u);
    EXPECT_EQ(createFile("\\\\.\\KBX3Update", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
}

TEST_F(InstalledDriver, ASecondInterfaceInUpdateModeIsNotStarted) {
    uint32_t first = plug();
    uint32_t second = plug();
    EXPECT_EQ(createFile(usbPath(second), GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    // 0xC0000035 is STATUS_OBJECT_NAME_COLLISION: a name the second start asks for is already
    // taken. The failed start must leave the first device usable, which the open below confirms.
    EXPECT_NE(readDebugLog().find("device " + std::to_string(second) +
                                  ": the driver kbx3up could not start it (0xC0000035)"),
              std::string::npos);
    auto client = flashtool::FlashClient::open(usbPath(first));
    EXPECT_FALSE(client.isError());
}

// Pulled out mid-update: the update fails, the flash is partly written, the interface comes back
// in its update mode, and a second update succeeds. The removal waits for the request under way
// and leaves no pool block behind.
TEST_F(InstalledDriver, UnpluggingMidUpdateFailsItAndASecondUpdateSucceeds) {
    // Counted before the device is plugged, so the later comparison covers everything allocated
    // from start to removal.
    const uint32_t poolBefore = wdm::poolBlocksOutstanding();
    uint32_t devInst = plug();
    // Fetched while the device is plugged in, because its flash and its state are read through it
    // after it has gone from the bus.
    auto device = sim::pluggedDevice(devInst);
    const auto old = window(device->flash().flashBytes());
    auto file = sim::makeFirmwareImage({0x010A, u"ARCUS12"}, 0x77);
    auto image = flashtool::windowOfFile(std::vector<uint8_t>(file.begin(), file.end()));
    {
        // The client is destroyed at the end of this scope, before the pool blocks are counted.
        auto client = flashtool::FlashClient::open("\\\\.\\KBX3Update");
        ASSERT_FALSE(client.isError());
        // 3 transfers a block: the device vanishes in the middle of block 101.
        sim::usbBusDevice(devInst)->setFaults(sim::UsbFaults{0, {}, 302});
        auto updated = client.value().update(image, testPacing());
        ASSERT_TRUE(updated.isError());
        // The first 100 blocks use up 300 transfers, so transfer 302 falls in the block after
        // them. That block starts at 0x0800 + 100 * 16 = 0x0E40.
        EXPECT_NE(updated.error().message().find("programming failed at 0x0E40"), std::string::npos)
            << updated.error().message();
        EXPECT_TRUE(client.value().readEepromWord(1).isError()); // gone for good
    }
    wdm::pnpWaitIdle();
    EXPECT_EQ(wdm::poolBlocksOutstanding(kDriverTag), 0u);
    EXPECT_EQ(wdm::poolBlocksOutstanding(), poolBefore);

    const auto partly = window(device->flash().flashBytes());
    // The 100 finished blocks make 1600 bytes: up to there the flash must match the new image, and
    // from there on the old contents, with nothing of the interrupted block written.
    const std::size_t written = 100 * 16;
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + written, partly.begin()));
    EXPECT_TRUE(std::equal(old.begin() + written, old.end(), partly.begin() + written));

    // The saved state carries the half-updated flash over to the new plugging, so the second
    // update starts from the damage the first one left.
    auto saved = device->saveState();
    uint32_t back = plug(&saved);
    auto client = flashtool::FlashClient::open("\\\\.\\KBX3Update");
    ASSERT_FALSE(client.isError());
    ASSERT_FALSE(client.value().update(image, testPacing()).isError());
    // verify returns the differences it finds, so an empty result means the flash matches the
    // image.
    EXPECT_TRUE(client.value().verify(image).value().empty());
    EXPECT_EQ(sim::pluggedDevice(back)->flash().firmwareVersion(),
              (sim::FirmwareVersion{0x010A, u"ARCUS12"}));
}

// Pulled out while a program holds the driver's device open: the program's requests still reach
// the driver, which refuses them as a removed device's (STATUS_DELETE_PENDING, error 5), and the
// stack goes once the file is closed.
TEST_F(InstalledDriver, RequestsOnAFileOfAPulledDeviceReachTheDriver) {
    uint32_t devInst = plug();
    Handle file = createFile("\\\\.\\KBX3Update", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(sim::unplugDevice(devInst));
    m_plugged.clear();
    wdm::pnpWaitIdle();
    uint8_t descriptor[18] = {};
    uint32_t returned = 0;
    EXPECT_FALSE(deviceIoControl(file, kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, nullptr, 0, descriptor,
                                 sizeof descriptor, &returned, nullptr));
    EXPECT_EQ(lastError(), 5u);
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(closeHandle(file));
    wdm::pnpWaitIdle();
    EXPECT_EQ(wdm::poolBlocksOutstanding(kDriverTag), 0u);
}

// Once its last device has gone the driver is unloaded, so the next interface in the update mode
// loads it afresh: its entry runs again.
TEST_F(InstalledDriver, TheDriverUnloadsWithItsLastDeviceAndEntersAgainWithTheNext) {
    auto entries = [] {
        std::string log = readDebugLog();
        std::size_t n = 0;
        for (std::size_t at = log.find("KBX3FLASH: Entering DriverEntry()"); at != std::string::npos;
             at = log.find("KBX3FLASH: Entering DriverEntry()", at + 1))
            ++n;
        return n;
    };
    uint32_t first = plug();
    ASSERT_FALSE(flashtool::FlashClient::open("\\\\.\\KBX3Update").isError());
    EXPECT_EQ(entries(), 1u);
    ASSERT_TRUE(sim::unplugDevice(first));
    m_plugged.clear();
    wdm::pnpWaitIdle();
    EXPECT_TRUE(flashtool::FlashClient::open("\\\\.\\KBX3Update").isError());
    plug();
    ASSERT_FALSE(flashtool::FlashClient::open("\\\\.\\KBX3Update").isError());
    EXPECT_EQ(entries(), 2u);
}
