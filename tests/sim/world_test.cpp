/*
 * Checks that programs sharing one machine folder agree on its simulated devices and on the state
 * those devices keep. The fixture gives a test its own temporary machine and starts the device
 * kernel in this process; the test then changes the machine directly through sim::world or runs
 * another program on the same folder. A change reaches this process's device tree through the
 * watcher, which ChangeLog waits for, or at once through syncNow. Tests therefore do one or the
 * other before they look for a device, except where the delay itself is under test.
 */
#include "platform/debuglog/debuglog.h"
#include "platform/devices/devicechange.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/kernel/handle.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/attached_devices.h"
#include "sim/hardware/flash_layout.h"
#include "sim/kernel/audio_driver.h"
#include "sim/world/world_link.h"
#include "sim/world/world_store.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/wait.h>
#include <vector>

using namespace platform;
using namespace kzaudio;

namespace {

// What a finished program leaves: its exit status, or -1 when it did not exit normally, and its
// standard output. Standard error is thrown away.
struct Outcome {
    int status;
    std::string out;
};

// The device changes this process hears, for a test thread to wait on.
class ChangeLog {
public:
    ChangeLog() {
        // The callback captures this and may run on another thread than the test's, hence the lock
        // here and the unsubscribe in the destructor.
        m_id = devices::subscribeDeviceChanges([this](const devices::DeviceChange& c) {
            std::lock_guard lock(m_mutex);
            m_changes.push_back(c);
            m_changed.notify_all();
            return true;
        });
    }
    ~ChangeLog() { devices::unsubscribeDeviceChanges(m_id); }

    // Generous: the watcher polls several times a second, but the machine may be busy.
    bool waitFor(devices::DeviceChangeKind kind, uint32_t devInst) {
        std::unique_lock lock(m_mutex);
        // The predicate searches everything heard so far, so a change that came before the call
        // counts too. Nothing is ever removed: a second wait for the same kind and device returns
        // at once. False means 20 seconds passed without it.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& c : m_changes)
                if (c.kind == kind && c.devInst == devInst)
                    return true;
            return false;
        });
    }

private:
    int m_id = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<devices::DeviceChange> m_changes;
};

// A fresh fixture, and so a fresh machine, is made for each test, which is why tests can name the
// first device they plug as 1.
class World : public ::testing::Test {
protected:
    void SetUp() override { devices::startKernel(); }

    // Runs a program on this test's machine through the shell and waits for its end. Arguments are
    // put in single quotes so that spaces reach the program unchanged; they must not contain a
    // single quote themselves.
    Outcome run(const char* program, const std::vector<std::string>& args) {
        std::string command = std::string(program) + " --machine '" + m_machine.folder().string() + "'";
        for (const auto& a : args)
            command += " '" + a + "'";
        FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        // Output is read to its end before pclose, so the program cannot block on a full pipe
        // while this process waits for it.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    // Adds a device to the machine and syncs, so that it is plugged in this process on return
    // without waiting for the watcher. Returns its instance number, or 0 after a recorded failure.
    uint32_t attach(const std::string& product, int mode) {
        auto device = sim::world::attach(m_machine.machine(), product, mode);
        EXPECT_FALSE(device.isError());
        sim::world::syncNow();
        return device.isError() ? 0 : device.value().instance;
    }

    // The kernel audio driver's interface of a present device.
    static Handle openControl(uint32_t devInst) {
        // Takes the first interface path of the matching record. A device that is unknown, gone or
        // without an interface gives INVALID_HANDLE_VALUE; otherwise the caller closes the handle.
        for (const auto& record : devices::listDevices())
            if (record.devInst == devInst && record.present && !record.interfacePaths.empty())
                return createFile(record.interfacePaths[0], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                  OPEN_EXISTING, 0);
        return INVALID_HANDLE_VALUE;
    }

    // Reads or writes one indexed property, with the same structure as input and output buffer.
    // The value is copied back whatever the result, so it means something only when this returns
    // true.
    static bool property(Handle h, uint32_t code, uint32_t index, bool set, uint32_t& value) {
        CplPropertyRequest r{uint8_t(set), {}, index, value};
        uint32_t returned = 0;
        bool ok = deviceIoControl(h, code, &r, sizeof r, &r, sizeof r, &returned, nullptr);
        value = r.value;
        return ok;
    }

    // False for an instance the tree does not list as well as for one listed but no longer
    // present.
    static bool isPresent(uint32_t devInst) {
        for (const auto& record : devices::listDevices())
            if (record.devInst == devInst)
                return record.present;
        return false;
    }

    arcus_test::TempMachine m_machine;
};

} // namespace

TEST_F(World, PlugAndUnplugWithTheMachineProgramReachARunningProgram) {
    // Subscribed before the plug, so the arrival cannot be missed.
    ChangeLog log;
    Outcome plug = run(ARCUS_MACHINE_PROGRAM, {"plug", "--product", "arcus12", "--mode", "5"});
    ASSERT_EQ(plug.status, 0);
    // No syncNow here: the watcher has to notice the other program's change by itself.
    ASSERT_TRUE(log.waitFor(devices::DeviceChangeKind::Arrival, 1));
    // A hook set by another program answers the next request here.
    ASSERT_EQ(run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--set", "version=3100"}).status, 0);
    Handle h = openControl(1);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint32_t version = 0, returned = 0;
    EXPECT_TRUE(deviceIoControl(h, IOCTL_KZ_GET_VERSION, nullptr, 0, &version, 4, &returned, nullptr));
    EXPECT_EQ(version, 3100u);
    closeHandle(h);
    ASSERT_EQ(run(ARCUS_MACHINE_PROGRAM, {"unplug"}).status, 0);
    EXPECT_TRUE(log.waitFor(devices::DeviceChangeKind::RemoveComplete, 1));
    EXPECT_FALSE(isPresent(1));
}

// The helper is a fresh process each time it runs, so what it reads has survived a restart.
TEST_F(World, PropertiesWrittenInOneProgramAreReadInAnotherAndSurviveRestarts) {
    uint32_t instance = attach("arcus12", 5);
    ASSERT_EQ(instance, 1u);
    Handle h = openControl(instance);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    // The handle above was opened before this write, so the read that follows shows that an
    // already open device picks up another program's value.
    ASSERT_EQ(run(ARCUS_WORLD_HELPER, {"2", "17"}).out, "17\n");
    uint32_t value = 0;
    EXPECT_TRUE(property(h, IOCTL_CPL_OUTPUT_VOLUME, 2, false, value));
    EXPECT_EQ(value, 17u);

    value = 9;
    EXPECT_TRUE(property(h, IOCTL_CPL_OUTPUT_VOLUME, 3, true, value));
    EXPECT_EQ(run(ARCUS_WORLD_HELPER, {"3"}).out, "9\n");
    EXPECT_EQ(run(ARCUS_WORLD_HELPER, {"2"}).out, "17\n"); // neither write lost the other
    closeHandle(h);
}

TEST_F(World, FlashAndEepromSurviveARestart) {
    using namespace sim::flash;
    uint32_t instance = attach("arcus12", 6);
    auto device = sim::pluggedDevice(instance);
    ASSERT_NE(device, nullptr);
    // Low byte first: 0x34, 0x12 is the word 0x1234 expected after the restart.
    uint8_t word[2] = {0x34, 0x12};
    ASSERT_TRUE(device->usbVendorOut(kProgramRequest, kEepromGuardWord, kDefaultsWord, word));
    uint8_t block[16];
    for (uint8_t i = 0; i < 16; ++i)
        block[i] = uint8_t(0xA0 + i);
    // The sixteen bytes 0xA0 to 0xAF go over in two loads of eight, and only then does this
    // command program them. Its bytes 3 and 4 are the address, low byte first: 0x00, 0x10 is
    // 0x1000, the same as the request's index.
    uint8_t command[6] = {12, 9, 1, 0x00, 0x10, 16}; // program 0x1000
    ASSERT_TRUE(device->usbVendorOut(kLoadRequest, kFlashGuardWord, 0x100, std::span(block, 8)));
    ASSERT_TRUE(device->usbVendorOut(kLoadRequest, kFlashGuardWord, 0x108, std::span(block + 8, 8)));
    ASSERT_TRUE(device->usbVendorOut(kProgramRequest, kFlashGuardWord, 0x1000, command));
    // Lets go of the old device, so that this test does not keep it alive across the change of
    // machine.
    device.reset();

    // The program ends and starts again in the same machine: its devices come from the machine.
    auto again = Machine::open(m_machine.folder());
    ASSERT_FALSE(again.isError());
    Machine::setCurrent(again.releaseValue());
    auto restarted = sim::pluggedDevice(instance);
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->flash().eeprom()[kDefaultsWord], 0x1234);
    EXPECT_TRUE(std::equal(block, block + 16, restarted->flash().flashBytes().begin() + 0x1000));
}

TEST_F(World, ADamagedStateIsReportedAndNotPlugged) {
    // The row is accepted although its state is no valid state; the damage shows only when the
    // devices are synced, which the attach of the second device does.
    auto damaged = attachDevice(m_machine.machine(), "arcus12", 5, "ASDS not really");
    ASSERT_FALSE(damaged.isError());
    // Plugged in the same sync as the damaged row, which must not hold it back.
    uint32_t good = attach("tarvo4", 0);
    EXPECT_FALSE(isPresent(damaged.value().instance));
    EXPECT_EQ(sim::pluggedDevice(damaged.value().instance), nullptr);
    EXPECT_TRUE(isPresent(good));
    EXPECT_NE(readDebugLog().find("device 1 (arcus12) is not plugged: device state:"), std::string::npos);

    // State damaged after the device was plugged is not loaded either: the device keeps its own.
    Handle h = openControl(good);
    auto changed = updateAttachedDevice(m_machine.machine(), good, [](AttachedDevice& row) {
        // Flips bits in the middle byte: the length stays the same but the content surely differs,
        // so the checksum no longer fits.
        row.state[row.state.size() / 2] ^= 0x55;
        return true;
    });
    ASSERT_FALSE(changed.isError());
    uint32_t version = 0, returned = 0;
    // The request still succeeds, answered from the state the device already had.
    EXPECT_TRUE(deviceIoControl(h, IOCTL_KZ_GET_VERSION, nullptr, 0, &version, 4, &returned, nullptr));
    EXPECT_EQ(version, kDriverVersion);
    EXPECT_NE(readDebugLog().find("device 2 keeps its state: device state: checksum mismatch"),
              std::string::npos);
    closeHandle(h);
}

// A layout chosen at plug time, a value changed on the device and reads set to fail, all by the
// machine program; the requests this program sent come back in order through `--log`.
TEST_F(World, TheMachineProgramSetsTheHardwareBlockAndShowsTheRequestLog) {
    ASSERT_EQ(run(ARCUS_MACHINE_PROGRAM, {"plug", "--block", "columns6"}).status, 0);
    EXPECT_NE(run(ARCUS_MACHINE_PROGRAM, {"plug", "--block", "nosuch"}).status, 0);
    sim::world::syncNow();
    // Sets output unit 0, channel 1 to -1500 and makes one block read fail; both are used further
    // down.
    ASSERT_EQ(
        run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--set", "block.out.0.1=-1500", "--set", "blockfail=1"})
            .status,
        0);
    // Requests the program must refuse: a field it does not accept for this layout, and a count
    // that is no number.
    EXPECT_NE(run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--set", "block.out.0.2=0"}).status, 0);
    EXPECT_NE(run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--set", "blockfail=many"}).status, 0);

    Handle h = INVALID_HANDLE_VALUE;
    for (const auto& record : devices::listDevices())
        if (record.devInst == 1 && record.present && !record.interfacePaths.empty())
            h = createFile(record.interfacePaths[0] + "\\IO", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                           OPEN_EXISTING, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HardwareBlock block{};
    uint32_t returned = 0;
    // The first read uses up blockfail=1; the same request then succeeds.
    EXPECT_FALSE(deviceIoControl(h, IOCTL_KZ_GET_HARDWARE_BLOCK, nullptr, 0, &block, sizeof block, &returned,
                                 nullptr));
    ASSERT_TRUE(deviceIoControl(h, IOCTL_KZ_GET_HARDWARE_BLOCK, nullptr, 0, &block, sizeof block, &returned,
                                nullptr));
    EXPECT_EQ(block.output.units[0].channel[1].value, -1500);
    EXPECT_EQ(block.input.unitCount, 3);
    block.input.units[1].muteState = 1;
    // The whole block is sent, yet the log below names just the one field that differs from the
    // block read before, mute.in.1.
    ASSERT_TRUE(deviceIoControl(h, IOCTL_KZ_SET_HARDWARE_BLOCK, &block, sizeof block, &block, sizeof block,
                                &returned, nullptr));
    closeHandle(h);

    // The failed read takes a number too, while the values set by the machine program do not
    // appear.
    EXPECT_EQ(run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--log"}).out,
              "1 block read failed\n2 block read\n3 block write mute.in.1=1\n");
    std::string fields = run(ARCUS_MACHINE_PROGRAM, {"device", "1", "--block"}).out;
    EXPECT_NE(fields.find("layout columns6\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("mute.in.1=1\n"), std::string::npos) << fields;
}

// Another program moves the device to another mode, or pulls it out, before this program's
// watcher has heard: a request of the old device here changes nothing in the machine and fails,
// as the hardware has left that identity. The row and its state still agree, and every program
// plugs the device in its new mode.
TEST_F(World, ARequestOfADeviceAnotherProgramMovedOrPulledFailsAndWritesNothing) {
    using namespace sim::flash;
    const struct {
        const char* what;
        bool detach;
    } cases[] = {{"moved to its ASIO mode", false}, {"unplugged", true}};
    // Both cases run in one machine. The first detaches its device at the end, so the second
    // starts with none and the counts of views hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t instance = attach("arcus12", 6);
        // Taken before the other change, so this is the device in its old identity.
        auto device = sim::pluggedDevice(instance);
        ASSERT_NE(device, nullptr);
        // No sync follows either change, so this process still holds the old device when the
        // requests below are made.
        if (c.detach)
            ASSERT_TRUE(detachDevice(m_machine.machine(), instance).value());
        else
            ASSERT_FALSE(sim::world::setHook(m_machine.machine(), instance, "mode", "5").isError());
        uint8_t word[2] = {0x34, 0x12};
        EXPECT_FALSE(device->usbVendorOut(kProgramRequest, kEepromGuardWord, kDefaultsWord, word));
        EXPECT_FALSE(device->usbVendorIn(kReadRequest, kEepromGuardWord, kDefaultsWord, word));
        device.reset();
        sim::world::syncNow();
        auto views = sim::world::viewDevices(m_machine.machine());
        ASSERT_FALSE(views.isError());
        if (c.detach) {
            EXPECT_TRUE(views.value().empty());
            continue;
        }
        ASSERT_EQ(views.value().size(), 1u);
        const auto& view = views.value()[0];
        ASSERT_TRUE(view.state) << view.problem;
        EXPECT_EQ(view.row.mode, 5);
        EXPECT_EQ(view.state->mode, 5);
        // The word still has its earlier value, not the 0x1234 the refused write carried.
        EXPECT_EQ(view.state->eeprom[kDefaultsWord], 0x0200);
        EXPECT_TRUE(isPresent(instance));
        ASSERT_TRUE(detachDevice(m_machine.machine(), instance).value());
        sim::world::syncNow();
    }
    // A row whose mode and state disagreed would risk being reported as not plugged, so the log
    // must hold no such line from either case.
    EXPECT_EQ(readDebugLog().find("is not plugged"), std::string::npos) << readDebugLog();
}

// The update mode holds neither the property values nor the mixer of the audio modes: a request
// there keeps them as the machine has them, for the way back.
TEST_F(World, RequestsInTheUpdateModeKeepTheValuesOfTheAudioModes) {
    using namespace sim::flash;
    uint32_t instance = attach("arcus12", 5);
    Handle h = openControl(instance);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint32_t value = 17;
    ASSERT_TRUE(property(h, IOCTL_CPL_OUTPUT_VOLUME, 2, true, value));
    closeHandle(h);
    // The values to compare with later, taken after the write of 17 and before the mode changes.
    auto before = sim::world::viewDevices(m_machine.machine());
    ASSERT_FALSE(before.isError());
    ASSERT_TRUE(before.value().at(0).state);

    ASSERT_FALSE(sim::world::setHook(m_machine.machine(), instance, "mode", "6").isError());
    sim::world::syncNow();
    auto device = sim::pluggedDevice(instance);
    ASSERT_NE(device, nullptr);
    // 0x0401, low byte first. This write changes the stored state while the device is in the
    // update mode, which is when the audio values could be lost.
    uint8_t word[2] = {0x01, 0x04};
    ASSERT_TRUE(device->usbVendorOut(kProgramRequest, kEepromGuardWord, kDefaultsWord, word));
    device.reset();
    auto during = sim::world::viewDevices(m_machine.machine());
    ASSERT_FALSE(during.isError());
    ASSERT_TRUE(during.value().at(0).state);
    EXPECT_EQ(during.value()[0].state->eeprom[kDefaultsWord], 0x0401);
    EXPECT_EQ(during.value()[0].state->properties.outputVolume,
              before.value()[0].state->properties.outputVolume);
    // Compares the mixer byte for byte, so a change to any field of the block shows.
    EXPECT_EQ(
        std::memcmp(&during.value()[0].state->mixer, &before.value()[0].state->mixer, sizeof(HardwareBlock)),
        0);

    ASSERT_FALSE(sim::world::setHook(m_machine.machine(), instance, "mode", "5").isError());
    sim::world::syncNow();
    // The first handle was closed before the mode changed; the device back in mode 5 is opened
    // anew.
    h = openControl(instance);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Cleared first, so the 17 below can come only from the device.
    value = 0;
    EXPECT_TRUE(property(h, IOCTL_CPL_OUTPUT_VOLUME, 2, false, value));
    EXPECT_EQ(value, 17u);
    closeHandle(h);
}
