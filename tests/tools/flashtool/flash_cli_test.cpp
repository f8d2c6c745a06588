// The update mode through the programs a user runs: machine (init, device --set mode=6, ioctl,
// power) and flashtool, each a process of its own in one machine.

#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"
#include "platform/time/time.h"
#include "sim/hardware/flash_device.h"
#include "sim/world/state_bytes.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class FlashPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(machine({"init", "--force"}).status, 0);
        ASSERT_EQ(machine({"plug"}).status, 0);
        ASSERT_EQ(machine({"device", "1", "--set", "mode=6"}).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    arcus_test::ProgramOutcome machine(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_folder.string()});
        return arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, args);
    }
    arcus_test::ProgramOutcome flashtool(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_folder.string()});
        return arcus_test::runProgram(ARCUS_FLASHTOOL_PROGRAM, args);
    }
    std::filesystem::path file(const std::string& name) const { return m_folder / name; }

    // Device 1's row and its state as the machine holds them now.
    std::pair<platform::AttachedDevice, sim::DeviceState> device1() const {
        auto machine = platform::Machine::open(m_folder);
        EXPECT_FALSE(machine.isError());
        auto row = platform::findAttachedDevice(*machine.value(), 1, true);
        EXPECT_TRUE(!row.isError() && row.value());
        auto state = sim::world::stateFromBytes(row.value()->state);
        EXPECT_FALSE(state.isError());
        return {*row.value(), state.isError() ? sim::DeviceState{} : state.value()};
    }

    // Writes the first `bytes` of a generated firmware image as a file and starts flashtool
    // updating the device with it; returns once the first blocks are in the flash.
    std::unique_ptr<arcus_test::RunningProgram> startUpdate(const std::string& name, std::uint8_t seed,
                                                            std::size_t bytes,
                                                            sim::FlashDevice::Flash& image) {
        image = sim::makeFirmwareImage({0x0200, u"ARCUS12"}, seed);
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(bytes));
        auto running = std::make_unique<arcus_test::RunningProgram>(
            ARCUS_FLASHTOOL_PROGRAM,
            std::vector<std::string>{"--machine", m_folder.string(), "update", file(name).string()});
        while (!running->finished()) {
            auto flash = device1().second.flash;
            if (std::equal(image.begin() + 0x800, image.begin() + 0x820, flash.begin() + 0x800))
                break;
            platform::sleepMs(10);
        }
        return running;
    }

    std::filesystem::path m_folder = arcus_test::makeTempFolder("arcus12-flash-cli");
};

// Unescaped this reads \\.\KBX3Update, the link name under which programs open the driver.
const std::string kLink = "\\\\.\\KBX3Update";

} // namespace

TEST_F(FlashPrograms, MachineSendsTheDriversRequestsInTheUpdateMode) {
    EXPECT_EQ(machine({"reg", "query", "HKLM\\SYSTEM\\CurrentControlSet\\Services\\kbx3up", "ImagePath"}).out,
              "ImagePath\tREG_EXPAND_SZ\tsystem32\\drivers\\kbx3up.sys\n");
    EXPECT_NE(machine({"devices"}).out.find("1  arcus12  mode 6  USB\\VID_1D2A&PID_0015  driver kbx3up"),
              std::string::npos);
    // The reply is a standard USB device descriptor: its first byte, 0x12, is its own length of
    // 18, and the little-endian pairs 2a 1d and 15 00 are the VID 1D2A and PID 0015 that the
    // devices listing shows.
    auto descriptor = machine({"ioctl", kLink, "0x222004", "--out", "18"});
    EXPECT_EQ(descriptor.status, 0);
    EXPECT_EQ(descriptor.out, "ok, 18 bytes\n12 01 10 01 00 00 00 08 2a 1d 15 00 00 01 01 02\n00 01\n");
    // Error 87 is ERROR_INVALID_PARAMETER. A request the driver turns down exits with status 2,
    // whereas a link that cannot be opened exits with 1, as the next test shows.
    auto refused = machine({"ioctl", kLink, "0x222030", "--in", "c0 85 00 08 a5 f1 80 00", "--out", "128"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "failed, error 87\n"); // a flash request of 8 bytes
    EXPECT_EQ(machine({"device", "1", "--set", "mode=9"}).status, 2);
    EXPECT_NE(machine({"debuglog"}).out.find("KBX3FLASH: exit BulkUsb_StartDevice (0)"), std::string::npos);
}

// A program that met the interface in its ASIO mode made the machine record that node's driver;
// the update mode is another identity and gets the flash-update driver all the same.
TEST_F(FlashPrograms, TheUpdateModeGetsItsDriverAfterAProgramMetTheAsioMode) {
    ASSERT_EQ(machine({"device", "1", "--set", "mode=5"}).status, 0);
    // The failing call is needed for its side effect: enumeration is what records arcus12u for the
    // PID_0014 node, and without it the switch to mode 6 would have no earlier driver record to
    // contend with.
    EXPECT_EQ(machine({"ioctl", kLink, "0x222004", "--out", "18"}).status, 1); // enumerates, finds no link
    ASSERT_NE(machine({"devices"}).out.find("mode 5  USB\\VID_1D2A&PID_0014  driver arcus12u"),
              std::string::npos);
    ASSERT_EQ(machine({"device", "1", "--set", "mode=6"}).status, 0);
    EXPECT_NE(machine({"devices"}).out.find("mode 6  USB\\VID_1D2A&PID_0015  driver kbx3up"),
              std::string::npos);
    EXPECT_EQ(machine({"ioctl", kLink, "0x222004", "--out", "18"}).status, 0);
}

TEST_F(FlashPrograms, ASleepingMachineSuspendsTheDeviceUntilItWakes) {
    // The input is word index 1 as four little-endian bytes. The reply 00 02 is then the 16-bit
    // value 0x0200.
    const std::vector<std::string> readWord1 = {"ioctl",       kLink,   "0x222024", "--in",
                                                "01 00 00 00", "--out", "2"};
    EXPECT_EQ(machine({"power", "sleep"}).out, "The machine is asleep (S3)\n");
    // Error 21 is ERROR_NOT_READY. The same request succeeds after the wake, so the sleep must
    // leave both the device and the stored word intact.
    EXPECT_EQ(machine(readWord1).out, "failed, error 21\n");
    EXPECT_EQ(machine({"power", "wake"}).out, "The machine is awake (S0)\n");
    EXPECT_EQ(machine(readWord1).out, "ok, 2 bytes\n00 02\n");
}

TEST_F(FlashPrograms, FlashtoolProgramsAFileAndVerifiesIt) {
    // The first 0x800 bytes are filler that flashtool skips: of the 2148 bytes in the file it
    // reports programming just the 100 that start at 0x0800. Those get the pattern i * 13, which
    // differs from byte to byte, so data written to a shifted address would not verify.
    std::vector<char> bytes(0x800 + 100, '\x5A');
    for (std::size_t i = 0x800; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    std::ofstream(file("small.bin"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto updated = flashtool({"update", file("small.bin").string()});
    EXPECT_EQ(updated.status, 0);
    EXPECT_EQ(updated.out, "Programming 100 bytes from 0x0800 ...\nFirmware programmed\n");
    EXPECT_EQ(flashtool({"verify", file("small.bin").string()}).out, "Verify ok\n");
    // One flipped bit at file offset 0x807 must come back as exactly one differing byte at that
    // same address, since file offsets and flash addresses coincide.
    bytes[0x800 + 7] ^= 1;
    std::ofstream(file("other.bin"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto differs = flashtool({"verify", file("other.bin").string()});
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(differs.out, "Verify error at 0x807\n1 byte differs\n");
    // Info splits the word into its bytes: the high byte 0x04 is the mode index and the low byte
    // 0x01 the input index.
    EXPECT_EQ(flashtool({"eeprom", "write", "1", "0x0401"}).status, 0);
    EXPECT_NE(flashtool({"info"}).out.find("Defaults:         mode index 4, input index 1"),
              std::string::npos);
}

// The interface switched to its ASIO mode while flashtool programs it: the update fails, as its
// device has gone, and writes nothing back over the mode change, so the device's row and its state
// agree and every program finds the interface in its ASIO mode.
TEST_F(FlashPrograms, AModeChangeDuringAnUpdateFailsTheUpdateAndKeepsTheDeviceWhole) {
    sim::FlashDevice::Flash image;
    auto running = startUpdate("new.bin", 0x21, image.size(), image);
    ASSERT_EQ(machine({"device", "1", "--set", "mode=5"}).status, 0);
    auto updated = running->wait();
    EXPECT_EQ(updated.status, 2);
    EXPECT_NE(updated.err.find("flashtool: programming failed at 0x"), std::string::npos) << updated.err;
    EXPECT_EQ(updated.out.find("Firmware programmed"), std::string::npos);
    auto [row, state] = device1();
    EXPECT_EQ(row.mode, 5);
    EXPECT_EQ(state.mode, 5);
    ASSERT_EQ(machine({"ioctl", kLink, "0x222004", "--out", "18"}).status, 1);
    EXPECT_EQ(machine({"debuglog"}).out.find("state is that of another device"), std::string::npos);
}

// The staging buffer is the device's: what one program loads is what another's program command
// writes into the flash.
TEST_F(FlashPrograms, ABlockLoadedByOneProgramIsProgrammedByAnother) {
    for (const char* load : {"40 01 00 01 a5 f1 08 00 11 22 33 44 55 66 77 88",
                             "40 01 08 01 a5 f1 08 00 99 aa bb cc dd ee ff 01"})
        ASSERT_EQ(machine({"ioctl", kLink, "0x222028", "--in", load}).out, "ok, 0 bytes\n");
    ASSERT_EQ(
        machine({"ioctl", kLink, "0x22202c", "--in", "40 05 00 10 a5 f1 06 00 0c 09 01 00 10 10 00 00"}).out,
        "ok, 0 bytes\n");
    auto read = machine({"ioctl", kLink, "0x222030", "--in",
                         "c0 85 00 10 a5 f1 10 00 0c 00 00 00 00 00 00 00", "--out", "16"});
    EXPECT_EQ(read.out, "ok, 16 bytes\n11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 01\n");
}

// Two updates at once: the device takes one program's update at a time, so the second learns at
// its first load that its image did not go in, and the first one's image goes in whole. Once the
// first has ended, the second can update.
TEST_F(FlashPrograms, OfTwoUpdatesAtOnceTheSecondIsRefusedAndTheFirstGoesInWhole) {
    // 96 blocks: under way for a second or two.
    const std::size_t firstBytes = 0x800 + 96 * 16;
    sim::FlashDevice::Flash first;
    auto running = startUpdate("first.bin", 0x31, firstBytes, first);
    auto second = sim::makeFirmwareImage({0x0300, u"OTHER"}, 0x47);
    std::ofstream(file("second.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(second.data()), 0x800 + 256);
    auto refused = flashtool({"update", file("second.bin").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("programming failed at 0x0800"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("Firmware programmed"), std::string::npos);
    auto updated = running->wait();
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(updated.out.find("Firmware programmed"), std::string::npos);
    auto flash = device1().second.flash;
    EXPECT_TRUE(std::equal(first.begin() + 0x800, first.begin() + firstBytes, flash.begin() + 0x800));

    EXPECT_EQ(flashtool({"update", file("second.bin").string()}).status, 0);
    flash = device1().second.flash;
    EXPECT_TRUE(std::equal(second.begin() + 0x800, second.begin() + 0x900, flash.begin() + 0x800));
}
