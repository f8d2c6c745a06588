// Which driver serves a device: the machine's installed INF files decide, and the installer's
// removal of a device node lasts until the machine restarts.

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/devices/driverdatabase.h"
#include "platform/devices/setupapi.h"
#include "platform/files/files.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/attached_devices.h"
#include "platform/process/restart.h"
#include "platform/registry/registry.h"
#include "sim/drivers/version_record.h"
#include "sim/kernel/audio_driver.h"
#include "sim/world/world_link.h"
#include "sim/world/world_store.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The system's setup class for sound, video and game controllers. A node is expected to carry it
// only once the audio driver is bound.
const Guid kMedia = {0x4D36E96C, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// Returns a copy of the record as it stands at the call, or nothing when no node has that number.
// A copy kept by a test doesn't follow later changes, so look the node up again after a plug, sync
// or restart.
std::optional<devices::DeviceRecord> node(std::uint32_t devInst) {
    for (auto& record : devices::listDevices())
        if (record.devInst == devInst)
            return record;
    return std::nullopt;
}

bool hasInterface(const devices::DeviceRecord& record, const Guid& cls) {
    return std::ranges::any_of(record.description.interfaces, [&](auto& i) { return i.classGuid == cls; });
}

// A file that can't be opened reads as an empty string, so a missing file shows up in the caller's
// checks on the contents.
std::string readHost(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Binding, EveryProductIsServedInAnInstalledMachineAndNoneInABareOne) {
    for (bool bare : {false, true}) {
        // Built anew in each pass, since binding goes by the INF files of the machine in use; with
        // true as the second argument the machine starts without those for our devices.
        arcus_test::TempMachine machine({}, bare);
        for (const auto& product : sim::productCatalogue()) {
            for (const auto& personality : product.personalities) {
                SCOPED_TRACE(product.shortName + " mode " + std::to_string(personality.mode) +
                             (bare ? " bare" : ""));
                auto bound = devices::bindDescription(sim::describeDevice(product, personality));
                // The bare machine is decided first, because there the mode makes no difference:
                // no service is expected. Otherwise update modes go to the flash driver and the
                // rest to the audio driver.
                const char* expected = bare                             ? ""
                                       : personality.isFirmwareUpdate() ? sim::kFlashDriverService
                                                                        : sim::kAudioDriverService;
                EXPECT_EQ(bound.service, expected);
                EXPECT_EQ(hasInterface(devices::DeviceRecord{0, bound, {}, false},
                                       kzaudio::GUID_DEVINTERFACE_KZAUDIO),
                          !bare && !personality.isFirmwareUpdate());
                // Comparing two truth values checks both directions: an audio mode must be in the
                // media class, and an update mode or an unbound device must not be.
                EXPECT_EQ(bound.setupClassGuid == kMedia, !bare && !personality.isFirmwareUpdate());
            }
        }
    }
}

// Binding happens once, when a device arrives. The test plugs the same product before and after
// the INF is copied in, and only the second arrival may get the driver.
TEST(Binding, ADeviceGetsTheDriverOfAnInfInstalledBeforeItArrives) {
    arcus_test::TempMachine machine({}, true);
    auto first = sim::plugDevice("arcus12", 5);
    ASSERT_FALSE(first.isError());
    auto unbound = node(first.value());
    ASSERT_TRUE(unbound);
    EXPECT_EQ(unbound->description.service, "");
    EXPECT_EQ(unbound->description.setupClassGuid, Guid{});
    ASSERT_EQ(unbound->interfacePaths.size(), 1u) << "only the bus's interface";
    // The bus gives the node a path, but no driver stands behind it, so opening fails as if the
    // file didn't exist. The error code must be read before another call can replace it.
    EXPECT_EQ(createFile(unbound->interfacePaths[0], GENERIC_READ, 0, OPEN_EXISTING, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);

    // Putting the INF in the folder is the whole installation. The target's name differs in case
    // from the shipped one and must still be found. copy_file creates no directories, so even a
    // bare machine needs its INF folder.
    fs::copy_file(devices::inBoxDriverFolder() / "INF" / "ARCUS12U.inf",
                  machine.folder() / "drive_c" / "WINDOWS" / "INF" / "arcus12u.INF");
    EXPECT_EQ(node(first.value())->description.service, "") << "a device present already keeps what it had";
    sim::unplugDevice(first.value());
    auto second = sim::plugDevice("arcus12", 5);
    auto bound = node(second.value());
    EXPECT_EQ(bound->description.service, sim::kAudioDriverService);
    EXPECT_EQ(bound->description.description, "ARCUS 12 USB (ASIO)") << "the model's name";
    // Three paths where the unbound node had one, and the first of them, which could not be opened
    // before, now gives a handle.
    ASSERT_EQ(bound->interfacePaths.size(), 3u);
    Handle control = createFile(bound->interfacePaths[0], GENERIC_READ, 0, OPEN_EXISTING, 0);
    EXPECT_NE(control, INVALID_HANDLE_VALUE);
    closeHandle(control);
    // The system records the driver's interfaces under their classes.
    registry::Key key = nullptr;
    EXPECT_EQ(registry::openKey(
                  registry::HKEY_LOCAL_MACHINE,
                  "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\{3f1d7a52-8c4b-4e29-9a6d-51c2b07e4a18}",
                  &key),
              registry::kSuccess);
    registry::closeKey(key);
    sim::unplugDevice(second.value());
}

// Removing a node and detaching the hardware are separate things: the node disappears for programs
// while the device stays attached, and a restart enumerates it again.
TEST(Binding, ARemovedNodeStaysAwayUntilTheMachineRestarts) {
    arcus_test::TempMachine machine;
    devices::startKernel();
    auto attached = sim::world::attach(machine.machine(), "arcus12", 5);
    ASSERT_FALSE(attached.isError());
    std::uint32_t devInst = attached.value().instance;
    // The attachment is made on the machine, not in this process's device list, so the test syncs
    // before it looks for the node. The same holds after the restart below.
    sim::world::syncNow();
    ASSERT_TRUE(node(devInst));

    HDEVINFO set = setupDiGetClassDevs(nullptr, DIGCF_ALLCLASSES);
    SpDevinfoData device{sizeof device, {}, 0, 0};
    // The condition does the whole search, so the body is empty. On a match the loop stops with
    // the data still describing that device; if the set runs out, the assertion after it fails.
    for (std::uint32_t i = 0; setupDiEnumDeviceInfo(set, i, &device) && device.devInst != devInst; ++i) {
    }
    ASSERT_EQ(device.devInst, devInst);
    char id[256];
    ASSERT_TRUE(setupDiGetDeviceInstanceId(set, &device, id, sizeof id, nullptr));
    // The instance number appears in the id as eight upper-case hex digits: number 26 would give
    // "USB\VID_1D2A&PID_0014\6&0000001A&0&1".
    EXPECT_STREQ(id, ("USB\\VID_1D2A&PID_0014\\6&" +
                      [&] {
                          char hex[16];
                          std::snprintf(hex, sizeof hex, "%08X", devInst);
                          return std::string(hex);
                      }() +
                      "&0&1")
                         .c_str());
    ASSERT_TRUE(setupDiRemoveDevice(set, &device));
    EXPECT_FALSE(setupDiGetDeviceInstanceId(set, &device, id, sizeof id, nullptr)) << "gone from the set too";
    EXPECT_EQ(lastError(), ERROR_NO_SUCH_DEVINST);
    EXPECT_FALSE(setupDiRemoveDevice(set, &device));
    setupDiDestroyDeviceInfoList(set);

    // Gone from this process at once, before a sync. The sync that follows must not bring it back
    // merely because the hardware is still attached.
    EXPECT_FALSE(node(devInst));
    sim::world::syncNow();
    EXPECT_FALSE(node(devInst)) << "the machine keeps it removed for every program";
    auto views = sim::world::viewDevices(machine.machine());
    ASSERT_EQ(views.value().size(), 1u) << "the hardware stays attached";
    EXPECT_TRUE(views.value()[0].nodeRemoved);

    auto report = restartMachine(machine.machine());
    ASSERT_FALSE(report.isError());
    EXPECT_EQ(report.value().nodesBack, 1u);
    sim::world::syncNow();
    // The node returns under the same instance number, so devInst stays valid across the restart.
    ASSERT_TRUE(node(devInst));
    EXPECT_EQ(node(devInst)->description.service, sim::kAudioDriverService);
    EXPECT_FALSE(sim::world::viewDevices(machine.machine()).value()[0].nodeRemoved);
}

TEST(Binding, TheMachineKeepsAnAttachedDevicesDriverUntilItRestarts) {
    arcus_test::TempMachine machine({}, true);
    devices::startKernel();
    auto attached = sim::world::attach(machine.machine(), "arcus12", 5);
    ASSERT_FALSE(attached.isError());
    sim::world::syncNow();
    // Asks the machine afresh at each call, so the same lambda shows the driver before the INF,
    // after it and after the restart.
    auto driverShown = [&] { return sim::world::viewDevices(machine.machine()).value().at(0).driver; };
    EXPECT_EQ(driverShown(), "");
    fs::copy_file(devices::inBoxDriverFolder() / "INF" / "ARCUS12U.inf",
                  machine.folder() / "drive_c" / "WINDOWS" / "INF" / "ARCUS12U.inf");
    EXPECT_EQ(driverShown(), "") << "enumerated before the INF came";
    // Binding the same product and mode from scratch already finds the driver. The empty name
    // above therefore comes from the earlier enumeration and not from an INF that fails to match.
    EXPECT_EQ(
        devices::bindDescription(sim::describeDevice(*sim::findProduct("arcus12"),
                                                     *sim::findPersonality(*sim::findProduct("arcus12"), 5)))
            .service,
        sim::kAudioDriverService)
        << "what a new enumeration would bind";
    ASSERT_FALSE(restartMachine(machine.machine()).isError());
    EXPECT_EQ(driverShown(), sim::kAudioDriverService);
}

TEST(Binding, BuildingTheClassDriverListPrecompilesTheMachinesInfFiles) {
    arcus_test::TempMachine machine;
    Guid media = kMedia;
    HDEVINFO set = setupDiGetClassDevs(&media, 0);
    // With no device given, the list covers the models of the set's whole class, so nothing needs
    // to be plugged in.
    ASSERT_TRUE(setupDiBuildDriverInfoList(set, nullptr, SPDIT_CLASSDRIVER));
    std::vector<std::string> names;
    SpDrvinfoData driver{};
    // SetupAPI calls check cbSize to learn which form of the record the caller uses, so it must be
    // set before the first enumeration.
    driver.cbSize = sizeof driver;
    for (std::uint32_t i = 0; setupDiEnumDriverInfo(set, nullptr, SPDIT_CLASSDRIVER, i, &driver); ++i) {
        names.push_back(driver.description);
        if (names.back() == "ARCUS 12 USB (ASIO)") {
            EXPECT_STREQ(driver.providerName, "Veltrona Electronic GmbH");
            // The expectation macros take their arguments by reference, which can't bind to packed
            // fields, so the values are copied into locals first.
            std::uint64_t version = driver.driverVersion, date = driver.driverDate; // the record is packed
            EXPECT_EQ(version, 0x0005000C00000003ull);
            // A FILETIME counts 100 ns steps from 1601-01-01: 147630 days of 864000000000 steps
            // each give this number.
            EXPECT_EQ(date, 127552320000000000ull) << "2005-03-14 as a FILETIME";
        }
    }
    EXPECT_NE(std::ranges::find(names, "ARCUS 12 USB (ASIO)"), names.end());
    EXPECT_EQ(std::ranges::find(names, "ARCUS 12 USB (firmware update)"), names.end()) << "another class";
    EXPECT_TRUE(setupDiDestroyDriverInfoList(set, nullptr, SPDIT_CLASSDRIVER));
    // Destroying the driver list leaves the set itself alive: even index 0 now fails, and the set
    // still needs its own destroy call.
    EXPECT_FALSE(setupDiEnumDriverInfo(set, nullptr, SPDIT_CLASSDRIVER, 0, &driver));
    setupDiDestroyDeviceInfoList(set);
    fs::path inf = machine.folder() / "drive_c" / "WINDOWS" / "INF";
    EXPECT_TRUE(fs::exists(inf / "ARCUS12U.PNF"));
    EXPECT_FALSE(fs::exists(inf / "kbx3up.PNF")) << "only the files of the class were searched";
    // The precompiled file goes beside the machine's own copy; the shipped driver folder must stay
    // unchanged because other machines are filled from it.
    EXPECT_FALSE(fs::exists(devices::inBoxDriverFolder() / "INF" / "ARCUS12U.PNF"));
}

TEST(Binding, TheDriverFileCarriesTheVersionOfItsInf) {
    auto inf = readHost(devices::inBoxDriverFolder() / "INF" / "ARCUS12U.inf");
    auto sys = readHost(devices::inBoxDriverFolder() / "SYSTEM32" / "DRIVERS" / "ARCUS12U.sys");
    auto version = sim::findFileVersion(sys);
    ASSERT_TRUE(version);
    // An exact text match, including the three spaces before the equals sign, so realigning the
    // INF breaks it. The date is month first.
    EXPECT_NE(inf.find("DriverVer   = 03/14/2005,5.12.0.3"), std::string::npos);
    EXPECT_EQ(*version, (sim::FileVersion{{5, 12, 0, 3}}));
    // The INF holds the same version as plain text, but only a binary version record counts, so
    // the search must find none here.
    EXPECT_FALSE(sim::findFileVersion(inf));
}

} // namespace
