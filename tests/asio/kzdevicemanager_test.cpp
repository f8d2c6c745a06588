#include "platform/debuglog/debuglog.h"
#include "platform/devices/devicetree.h"
#include "platform/window/constants.h"
#include "platform/window/devicechange.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/asio/enginehost.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using arcus_test::EngineTest;

namespace {

class DeviceManager : public EngineTest {
protected:
    KzDeviceManager& manager() { return *KzEngineProbe::manager(driver()); }

    LResult broadcast(uint32_t event, uint32_t number) {
        // The size in the header covers the whole record, device number included.
        DevBroadcastDevnode record{{sizeof record, DBT_DEVTYP_DEVNODE, 0}, number};
        // The window's answer comes back as the result, so the record on this stack outlives its
        // use.
        return sendMessage(manager().window(), WM_DEVICECHANGE, event, reinterpret_cast<LParam>(&record));
    }

    // Takes this thread's queued messages without handing them to any window.
    static void dropQueuedMessages() {
        Msg message{};
        // Zero filters match every message of any window of this thread. PM_REMOVE lets the loop
        // end, since a message left in place would be found again each time.
        while (peekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(DeviceManager, TheFirstEnumeratedDeviceBecomesCurrent) {
    uint32_t first = plug("arcus12", 5);
    uint32_t second = plug("tarvo4", 0);
    ASSERT_EQ(manager().deviceCount(), 2);
    EXPECT_EQ(manager().deviceAt(0)->deviceNumber(), int32_t(first));
    EXPECT_EQ(manager().deviceAt(1)->deviceNumber(), int32_t(second));
    EXPECT_EQ(manager().currentDevice(), manager().deviceAt(0));
    EXPECT_EQ(manager().findDevice(second), manager().deviceAt(1));
    EXPECT_EQ(manager().deviceAt(2), nullptr);
    EXPECT_EQ(manager().deviceAt(-1), nullptr);
}

TEST_F(DeviceManager, ArrivalOfAListedDeviceAddsNothing) {
    uint32_t first = plug("arcus12", 5);
    plug("tarvo4", 0);
    KzAudioDevice* current = manager().currentDevice();
    // plug has already brought this device into the list, so the message is a repeat. Comparing
    // pointers below also covers the current entry being swapped for another object.
    broadcast(DBT_DEVICEARRIVAL, first);
    EXPECT_EQ(manager().deviceCount(), 2);
    EXPECT_EQ(manager().currentDevice(), current);
}

TEST_F(DeviceManager, ADevicePluggedLaterArrivesThroughTheBroadcast) {
    plug("arcus12", 5);
    // The manager exists and has counted its devices before the second plug, so that device can
    // only come in through the arrival message.
    ASSERT_EQ(manager().deviceCount(), 1);
    KzAudioDevice* current = manager().currentDevice();
    uint32_t later = plug("tarvo4", 0); // the bridge delivers the arrival on this thread at once
    EXPECT_EQ(manager().deviceCount(), 2);
    EXPECT_NE(manager().findDevice(later), nullptr);
    EXPECT_EQ(manager().currentDevice(), current);
}

TEST_F(DeviceManager, RemovalCompleteForAnUnknownNumberChangesNothing) {
    plug("arcus12", 5);
    plug("tarvo4", 0);
    KzAudioDevice* current = manager().currentDevice();
    broadcast(DBT_DEVICEREMOVECOMPLETE, 0xBEEF);
    EXPECT_EQ(manager().deviceCount(), 2);
    EXPECT_EQ(manager().currentDevice(), current);
}

// What the system sends a window registered for the driver's interface class: the interface's
// path, not a device-node number. Wine writes that path in UTF-16 even to the A form, and tells of
// no removal: an arrival also drops what is no longer present.
std::vector<uint8_t> interfaceRecord(const std::string& path, bool wide) {
    std::vector<uint8_t> bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name));
    for (char c : path) {
        bytes.push_back(uint8_t(c));
        if (wide)
            bytes.push_back(0);
    }
    bytes.insert(bytes.end(), wide ? 2 : 1, 0);
    DEV_BROADCAST_DEVICEINTERFACE_A header;
    header.dbcc_size = uint32_t(bytes.size());
    header.dbcc_classguid = kzaudio::GUID_DEVINTERFACE_KZAUDIO;
    std::memcpy(bytes.data(), &header, offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name));
    return bytes;
}

TEST_F(DeviceManager, InterfaceNotificationsByPathAddAndDropDevices) {
    const std::string path = R"(\\?\USB#VID_1D2A&PID_0014#1#{3f1d7a52-8c4b-4e29-9a6d-51c2b07e4a18})";
    // A change the manager does not hear of: its window has no manager while the messages the
    // change brought are taken.
    auto unheard = [&](const std::function<void()>& change) {
        setWindowLong(manager().window(), GWL_USERDATA, 0);
        std::thread(change).join();
        dropQueuedMessages();
        setWindowLong(manager().window(), GWL_USERDATA, reinterpret_cast<std::intptr_t>(&manager()));
    };
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16 path" : "8-bit path");
        auto record = interfaceRecord(path, wide);
        auto send = [&](uint32_t event) {
            sendMessage(manager().window(), WM_DEVICECHANGE, event, reinterpret_cast<LParam>(record.data()));
        };
        uint32_t first = plug("arcus12", 5);
        ASSERT_EQ(manager().deviceCount(), 1);
        uint32_t second = 0;
        unheard([&] { second = plug("tarvo4", 0); });
        ASSERT_EQ(manager().deviceCount(), 1);
        send(DBT_DEVICEARRIVAL);
        ASSERT_EQ(manager().deviceCount(), 2);
        unheard([&] { unplug(second); });
        send(DBT_DEVICEREMOVECOMPLETE);
        ASSERT_EQ(manager().deviceCount(), 1);
        // A mode switch whose removal is not told: the arrival of the new one drops the old.
        unheard([&] {
            unplug(first);
            second = plug("arcus12", 3);
        });
        send(DBT_DEVICEARRIVAL);
        ASSERT_EQ(manager().deviceCount(), 1);
        EXPECT_EQ(manager().currentDevice()->deviceNumber(), int32_t(second));
        unheard([&] { unplug(second); });
        send(DBT_DEVICEREMOVECOMPLETE);
        EXPECT_EQ(manager().deviceCount(), 0);
    }
}

// The current device vanishes; the next becomes current, and the host hears of it only when what
// it was told (channel counts, rate) no longer holds.
struct Successor {
    const char* product;
    int mode;
    // Exact number of reset requests the host gets: 0 when the successor matches the lost device,
    // 1 when its figures differ.
    int resetRequests;
};

class DeviceVanishes : public DeviceManager, public ::testing::WithParamInterface<Successor> {};

TEST_P(DeviceVanishes, DevNodesChangedRemovesItAndTheNextBecomesCurrent) {
    uint32_t first = plug("arcus12", 5);
    uint32_t second = plug(GetParam().product, GetParam().mode);
    createBuffers();
    // Pulled on another thread, its broadcasts wait in this thread's queue; only the device-node
    // change is delivered.
    std::thread([&] { unplug(first); }).join();
    // The join comes first so that the broadcasts are already queued. Dropping them keeps the
    // removal message from doing the work this test expects of the device-node change.
    dropQueuedMessages();
    // Number 0 names neither device, so the manager has to find out for itself which one is gone.
    broadcast(DBT_DEVNODES_CHANGED, 0);
    ASSERT_EQ(manager().deviceCount(), 1);
    ASSERT_NE(manager().currentDevice(), nullptr);
    EXPECT_EQ(manager().currentDevice()->deviceNumber(), int32_t(second));
    EXPECT_EQ(host().resetRequests.load(), GetParam().resetRequests);
}

TEST_P(DeviceVanishes, PullingItWhileStreamingMovesToTheNext) {
    uint32_t first = plug("arcus12", 5);
    uint32_t second = plug(GetParam().product, GetParam().mode);
    createBuffers();
    ASSERT_EQ(driver().start(), ASE_OK);
    ASSERT_TRUE(advanceUntil([&] { return host().switches.load() >= 4; }));
    unplug(first); // the bridge delivers the removal on this thread
    ASSERT_NE(manager().currentDevice(), nullptr);
    EXPECT_EQ(manager().currentDevice()->deviceNumber(), int32_t(second));
    EXPECT_EQ(host().resetRequests.load(), GetParam().resetRequests);
    if (GetParam().resetRequests == 0) {
        // The same figures: streaming carries on with the new device.
        int before = host().switches.load();
        EXPECT_TRUE(advanceUntil([&] { return host().switches.load() >= before + 4; }));
    }
    driver().stop();
}

INSTANTIATE_TEST_SUITE_P(Successors, DeviceVanishes,
                         ::testing::Values(Successor{"arcus12", 5, 0}, Successor{"tarvo4", 0, 1}));

TEST_F(DeviceManager, RemovalQueryIsRefusedOnlyForAnOpenDevice) {
    uint32_t open = plug("arcus12", 5);
    uint32_t stale = plug("arcus12", 5);
    // Done before the test first touches the manager. The device is still listed, as the count of
    // 2 shows, but it is closed.
    sim::pluggedDevice(stale)->setDriverVersion(3215); // fails the version test and stays closed
    ASSERT_EQ(manager().deviceCount(), 2);
    ASSERT_TRUE(manager().findDevice(open)->isOpen());
    ASSERT_FALSE(manager().findDevice(stale)->isOpen());

    EXPECT_EQ(broadcast(DBT_DEVICEQUERYREMOVE, open), BROADCAST_QUERY_DENY);
    EXPECT_NE(broadcast(DBT_DEVICEQUERYREMOVE, stale), BROADCAST_QUERY_DENY);
    // Through the system: the refusal keeps the device in place.
    EXPECT_FALSE(devices::requestRemoval(open));
    EXPECT_EQ(manager().deviceCount(), 2);
    EXPECT_TRUE(devices::requestRemoval(stale));
    std::erase(m_plugged, stale);
    EXPECT_EQ(manager().deviceCount(), 1);
}

TEST_F(DeviceManager, NotesOtherEventsInTheDebugOutput) {
    plug("arcus12", 5);
    struct Note {
        uint32_t event;
        const char* line;
    };
    const Note notes[] = {
        {DBT_QUERYCHANGECONFIG, "DBT_QUERYCHANGECONFIG\n"},
        {DBT_CONFIGCHANGED, "DBT_CONFIGCHANGED\n"},
        {DBT_CONFIGCHANGECANCELED, "DBT_CONFIGCHANGECANCELED\n"},
        {DBT_DEVICEQUERYREMOVEFAILED, "DBT_DEVICEQUERYREMOVEFAILED\n"},
        {DBT_DEVICEREMOVEPENDING, "DBT_DEVICEREMOVEPENDING\n"},
        {DBT_DEVICETYPESPECIFIC, "DBT_DEVICETYPESPECIFIC\n"},
        {DBT_USERDEFINED, "DBT_USERDEFINED\n"},
    };
    for (const Note& note : notes) {
        std::string before = readDebugLog();
        broadcast(note.event, 1);
        std::string after = readDebugLog();
        // substr throws when its start lies past the end, so a log that shrank stops the test
        // here.
        ASSERT_GE(after.size(), before.size());
        // One line, after the log's process tag.
        std::string added = after.substr(before.size());
        EXPECT_TRUE(added.starts_with("[") && added.ends_with(std::string("] ") + note.line)) << added;
        // The check above looks only at both ends and would accept further lines in between.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
    EXPECT_EQ(manager().deviceCount(), 1);
}

TEST_F(DeviceManager, SelectByIndexMovesStreamingToTheChosenDevice) {
    plug("arcus12", 5);
    uint32_t second = plug("arcus12", 5);
    createBuffers();
    EXPECT_FALSE(manager().selectByIndex(2));
    EXPECT_TRUE(manager().selectByIndex(1));
    EXPECT_EQ(manager().currentDevice()->deviceNumber(), int32_t(second));
    // The chosen device has the same product and mode, so the host's figures still hold and no
    // reset is asked for.
    EXPECT_EQ(host().resetRequests.load(), 0);
}

} // namespace
