/*
 * Tests what subscribers are told when simulated devices arrive, are asked to leave or vanish, and
 * how devices get their numbers. A Recorder subscribes and stores each change, a test adds or
 * removes a device, and the stored list must match the expected one in exact order. Subscriptions
 * and devices outlive a single test, so recorders unsubscribe themselves, and devices that later
 * counts could find have to be removed.
 */
#include "platform/devices/devicechange.h"

#include "fakedriver.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/setupapi.h"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

using namespace platform;
using devices::DeviceChange;
using devices::DeviceChangeKind;

namespace {

constexpr Guid kClassA = {0x33333333, 0x4444, 0x5555, {0x66, 0x66, 0x77, 0x77, 0x77, 0x77, 0x77, 0x01}};
constexpr Guid kClassB = {0x33333333, 0x4444, 0x5555, {0x66, 0x66, 0x77, 0x77, 0x77, 0x77, 0x77, 0x02}};

// Records every change; answers removal queries with `agree`.
class Recorder {
public:
    explicit Recorder(bool agree = true) : m_agree(agree) {
        // Subscribing happens in the body because m_mutex and m_changes are declared after m_id
        // and are ready only once the body begins. A change may arrive as soon as the subscription
        // exists.
        m_id = devices::subscribeDeviceChanges([this](const DeviceChange& change) {
            // Lets changes be recorded on one thread while take() is called on another.
            std::lock_guard lock(m_mutex);
            m_changes.push_back(change);
            return m_agree;
        });
    }
    // The callback holds a pointer to this object, so it must go before the members do.
    ~Recorder() { devices::unsubscribeDeviceChanges(m_id); }

    // Hands over the list and leaves an empty one behind, so a second call shows only what came
    // since the first.
    std::vector<DeviceChange> take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_changes, {});
    }

private:
    int m_id = 0;
    bool m_agree;
    std::mutex m_mutex;
    std::vector<DeviceChange> m_changes;
};

class DeviceChangeTest : public testing::Test {
protected:
    // A simulation loaded on first use announces its own devices; let that happen first.
    void SetUp() override { devices::startKernel(); }
};

// The defaults suit changes that concern no particular interface, such as a removal query.
DeviceChange change(DeviceChangeKind kind, std::uint32_t devInst, const Guid& interfaceClass = {},
                    const std::string& path = {}) {
    return {kind, devInst, interfaceClass, path};
}

} // namespace

TEST_F(DeviceChangeTest, PlugAndUnplugAnnounceEachInterfaceThenTheDevnodes) {
    Recorder recorder;
    std::uint32_t devInst = fake::addDevice("fakechange", {{kClassA, ""}, {kClassB, "global"}});
    std::string a = fake::pathOf(devInst, 0), b = fake::pathOf(devInst, 1);
    ASSERT_TRUE(devices::surpriseRemove(devInst));

    // Interfaces are announced in the order they were given to addDevice. One DevNodesChanged then
    // closes each step, with number 0 because it names no device.
    const std::vector<DeviceChange> expected = {
        change(DeviceChangeKind::Arrival, devInst, kClassA, a),
        change(DeviceChangeKind::Arrival, devInst, kClassB, b),
        change(DeviceChangeKind::DevNodesChanged, 0),
        change(DeviceChangeKind::RemoveComplete, devInst, kClassA, a),
        change(DeviceChangeKind::RemoveComplete, devInst, kClassB, b),
        change(DeviceChangeKind::DevNodesChanged, 0),
    };
    EXPECT_EQ(recorder.take(), expected);
}

TEST_F(DeviceChangeTest, RemovalRequestAskedOfEveryoneThenCarriedOut) {
    std::uint32_t devInst = fake::addDevice("fakechange", {{kClassA, ""}});
    std::string path = fake::pathOf(devInst);
    // Created after the device was added, so the arrival is not in their lists.
    Recorder first, second;
    ASSERT_TRUE(devices::requestRemoval(devInst));

    const std::vector<DeviceChange> expected = {
        change(DeviceChangeKind::QueryRemove, devInst),
        change(DeviceChangeKind::RemoveComplete, devInst, kClassA, path),
        change(DeviceChangeKind::DevNodesChanged, 0),
    };
    EXPECT_EQ(first.take(), expected);
    EXPECT_EQ(second.take(), expected);
    // The device may have left the list or may still be there marked as not present. Both are
    // accepted.
    for (auto& record : devices::listDevices()) {
        if (record.devInst == devInst) {
            EXPECT_FALSE(record.present);
        }
    }
    // Unknown or departed devices cannot be removed again, and nobody hears of it.
    EXPECT_FALSE(devices::requestRemoval(devInst));
    EXPECT_FALSE(devices::requestRemoval(0xFFFFFF));
    EXPECT_TRUE(first.take().empty());
}

TEST_F(DeviceChangeTest, RefusedRemovalKeepsTheDeviceAndItsFiles) {
    fake::Driver driver("fakechange-refuse");
    std::uint32_t devInst = fake::addDevice("fakechange-refuse", {{kClassA, ""}});
    Handle file = createFile(fake::pathOf(devInst), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // They are asked in the order they subscribed: the first agrees, the second refuses, and the
    // third is never asked.
    Recorder agrees(true), refuses(false), last(true);
    EXPECT_FALSE(devices::requestRemoval(devInst));

    // The asking stops at the refusal; everyone hears that the removal failed.
    EXPECT_EQ(agrees.take(),
              (std::vector<DeviceChange>{change(DeviceChangeKind::QueryRemove, devInst),
                                         change(DeviceChangeKind::QueryRemoveFailed, devInst)}));
    EXPECT_EQ(last.take(), (std::vector<DeviceChange>{change(DeviceChangeKind::QueryRemoveFailed, devInst)}));
    std::uint8_t record[28];
    std::uint32_t returned = 0;
    // The handle opened before the request must still work after the refusal.
    EXPECT_TRUE(
        deviceIoControl(file, fake::kGetRecord, nullptr, 0, record, sizeof record, &returned, nullptr));
    // The driver must not have been told of a removal that did not take place.
    EXPECT_TRUE(driver.removed().empty());
    closeHandle(file);
    // A surprise removal does not depend on consent, so the recorder that refuses cannot hold up
    // the cleanup.
    devices::surpriseRemove(devInst);
}

TEST_F(DeviceChangeTest, CallbacksSeeTheTreeAlreadyChangedAndUnsubscribedOnesAreQuiet) {
    std::vector<std::size_t> presentAtArrival;
    // The callback writes to a local of this test, so it must be unsubscribed before the test
    // ends.
    int id = devices::subscribeDeviceChanges([&](const DeviceChange& c) {
        if (c.kind != DeviceChangeKind::Arrival)
            return true;
        // Enumerating from inside a callback works and already finds the newcomer.
        HDEVINFO set = setupDiGetClassDevs(&kClassB, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        SpDeviceInterfaceData data{};
        // SetupAPI uses this size to check the structure, so it has to be set before the call.
        data.cbSize = sizeof data;
        std::size_t count = 0;
        // The count is also the next index. With one device, index 0 succeeds and index 1 fails,
        // which leaves 1.
        while (setupDiEnumDeviceInterfaces(set, &kClassB, static_cast<std::uint32_t>(count), &data))
            ++count;
        setupDiDestroyDeviceInfoList(set);
        presentAtArrival.push_back(count);
        return true;
    });
    std::uint32_t devInst = fake::addDevice("fakechange", {{kClassB, ""}});
    devices::unsubscribeDeviceChanges(id);
    // Added after unsubscribing. A callback still in place would record a second entry, with a
    // count of 2.
    std::uint32_t later = fake::addDevice("fakechange", {{kClassB, ""}});
    // The 1 also relies on no other device of class B being present, which is why the tests that
    // add one remove it again.
    EXPECT_EQ(presentAtArrival, std::vector<std::size_t>{1});
    devices::surpriseRemove(devInst);
    devices::surpriseRemove(later);
}

// Devices numbered across programs ask for their number; the tree's own numbers step around them.
TEST_F(DeviceChangeTest, AskedForNumbersAreRefusedWhileInUseAndSkippedByTheTree) {
    devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_0000&PID_0001";
    d.service = "fake-numbered";
    auto picked = devices::addDevice(d);
    ASSERT_FALSE(picked.isError());
    // The number right after the one just picked is what the tree would be likely to hand out
    // next. If it picked 5, the test asks for 6, and the tree must then step over it to 7.
    std::uint32_t asked = picked.value() + 1;
    auto given = devices::addDevice(d, asked);
    ASSERT_FALSE(given.isError());
    EXPECT_EQ(given.value(), asked);
    // The number belongs to a present device, so a second request for it fails.
    EXPECT_TRUE(devices::addDevice(d, asked).isError());
    auto next = devices::addDevice(d);
    ASSERT_FALSE(next.isError());
    EXPECT_EQ(next.value(), asked + 1);

    // Removal frees the number, and the same request that failed above then succeeds.
    ASSERT_TRUE(devices::surpriseRemove(asked));
    auto back = devices::addDevice(d, asked); // the same device again
    ASSERT_FALSE(back.isError());
    EXPECT_EQ(back.value(), asked);
    bool present = false;
    // A departed device may still be listed under the same number, so one present record among
    // them is enough.
    for (const auto& record : devices::listDevices())
        present |= record.devInst == asked && record.present;
    EXPECT_TRUE(present);
}
