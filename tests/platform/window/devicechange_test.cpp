/*
 * Checks who receives a device-change broadcast, on which thread, and how a refusal gets back to
 * the sender. A window procedure appends what it receives to a shared list under a mutex, since it
 * may run on a watcher thread while the test's thread reads. The tests broadcast a record, pump
 * where delivery is delayed, and compare a copy of that list. Plain notifications don't wait for
 * windows of other threads, while a removal query does wait for an answer.
 */
#include "platform/window/devicechange.h"

#include "window_test_support.h"

#include <cstring>

using namespace windowtest;

namespace {

// The thread id lets a test prove that the procedure ran on the window's own thread and not on the
// sender's.
struct Delivery {
    Hwnd hwnd;
    std::thread::id thread;
    WParam event;
    std::uint32_t devnode; // read from the record while the procedure runs; 0 without record
};

std::mutex g_mutex;
std::vector<Delivery> g_deliveries;
constexpr std::uint32_t kRefusedDevnode = 5;

// Returns a copy, so callers can inspect it without the lock while another thread goes on adding.
std::vector<Delivery> deliveries() {
    std::lock_guard lock(g_mutex);
    return g_deliveries;
}

// Records each broadcast and refuses the removal of one device, as the device manager does for an
// open device.
LResult watcherProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_DEVICECHANGE)
        return defWindowProc(hwnd, message, wParam, lParam);
    // The device node follows a header of three 32-bit fields, hence offset 12. It is read during
    // the call because the record need not exist afterwards.
    std::uint32_t devnode = 0;
    if (lParam)
        std::memcpy(&devnode, reinterpret_cast<const std::uint8_t*>(lParam) + 12, sizeof devnode);
    {
        std::lock_guard lock(g_mutex);
        g_deliveries.push_back({hwnd, std::this_thread::get_id(), wParam, devnode});
    }
    // The delivery is recorded before this decision, so a refused query is counted too.
    if (wParam == DBT_DEVICEQUERYREMOVE && devnode == kRefusedDevnode)
        return BROADCAST_QUERY_DENY;
    return defWindowProc(hwnd, message, wParam, lParam);
}

DevBroadcastDevnode record(std::uint32_t devnode) {
    return DevBroadcastDevnode{{sizeof(DevBroadcastDevnode), DBT_DEVTYP_DEVNODE, 0}, devnode};
}

class DeviceChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard lock(g_mutex);
        g_deliveries.clear();
    }
};

TEST_F(DeviceChangeTest, ReachesAHiddenTopLevelWindowOnlyWhenItsThreadPumps) {
    WindowThread watcher(watcherProc, /*pumpAtOnce=*/false);
    Hwnd hwnd = watcher.hwnd();
    ASSERT_FALSE(isWindowVisible(hwnd));
    {
        // Held on the heap so that it can be wiped and freed before the watcher runs. Still
        // finding 77 later proves that the broadcast kept its own copy.
        auto arrival = std::make_unique<DevBroadcastDevnode>(record(77));
        EXPECT_FALSE(broadcastDeviceChange(DBT_DEVICEARRIVAL, arrival.get(), sizeof *arrival));
        // The broadcast did not wait and the record is gone before the window sees it.
        std::memset(arrival.get(), 0, sizeof *arrival);
    }
    // An event without a record is allowed; the procedure then sees a zero lParam and records
    // device node 0.
    EXPECT_FALSE(broadcastDeviceChange(DBT_DEVNODES_CHANGED, nullptr, 0));
    EXPECT_TRUE(deliveries().empty()) << "the watcher's thread has not taken messages yet";

    watcher.startPumping();
    // Delivery happens on the watcher's thread, so wait for both events before taking the
    // snapshot. They must arrive in the order they were sent.
    ASSERT_TRUE(pumpUntil([] { return deliveries().size() == 2; }));
    auto got = deliveries();
    EXPECT_EQ(got[0].hwnd, hwnd);
    EXPECT_EQ(got[0].thread, watcher.threadId());
    EXPECT_EQ(got[0].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(got[0].devnode, 77u);
    EXPECT_EQ(got[1].event, DBT_DEVNODES_CHANGED);
    EXPECT_EQ(got[1].devnode, 0u);
}

TEST_F(DeviceChangeTest, ChildWindowsAreNotTargets) {
    Hwnd top = makeWindow(watcherProc);
    Hwnd child = makeWindow(watcherProc, WS_CHILD, top);
    auto arrival = record(9);
    broadcastDeviceChange(DBT_DEVICEARRIVAL, &arrival, sizeof arrival);
    // The calling thread's own window gets it at once.
    auto got = deliveries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, top);
    EXPECT_NE(got[0].hwnd, child);
    // Destroying the parent takes its child along.
    destroyWindow(top);
}

TEST_F(DeviceChangeTest, QueryRemoveRefusalReachesTheCaller) {
    WindowThread watcher(watcherProc);
    struct Case {
        std::uint32_t devnode;
        bool refused;
    };
    const Case cases[] = {{kRefusedDevnode, true}, {kRefusedDevnode + 1, false}};
    for (const Case& c : cases) {
        auto query = record(c.devnode);
        // True means that some window refused. Node 5 gives true and node 6 false, with the same
        // window answering both.
        EXPECT_EQ(broadcastDeviceChange(DBT_DEVICEQUERYREMOVE, &query, sizeof query), c.refused) << c.devnode;
    }
    auto got = deliveries();
    // No pumping or waiting is needed here, because the queries returned after the watcher had
    // answered.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].thread, watcher.threadId());
}

TEST_F(DeviceChangeTest, AWindowThatDoesNotPumpDoesNotRefuse) {
    WindowThread stuck(watcherProc, /*pumpAtOnce=*/false);
    // This is the node that watcherProc would refuse, so a false result can't come from the
    // procedure agreeing: silence counts as consent.
    auto query = record(kRefusedDevnode);
    EXPECT_FALSE(broadcastDeviceChange(DBT_DEVICEQUERYREMOVE, &query, sizeof query, 100));
    EXPECT_TRUE(deliveries().empty());
}

} // namespace
