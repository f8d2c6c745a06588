// Device notifications a window registers for: arrivals and removals of the registered interface
// class only, each with the interface's path, waiting in the recipient's queue whatever thread
// plugged the device (its own too), and none after the registration ends or the window is gone.

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/devicetree.h"
#include "platform/window/devicechange.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr Guid kWatched = {0x7A117E01, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x01}};
// Differs from kWatched in the last byte alone, so a match that compares less than the whole class
// would be noticed.
constexpr Guid kOther = {0x7A117E01, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x02}};

struct Seen {
    WParam event;
    std::string name;
    std::thread::id thread;
};

// Each thread has its own list. A notification handled on the plugging thread would be missing
// from the list the test reads.
thread_local std::vector<Seen> t_seen;

LResult PLATFORM_CALLBACK recipientProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_DEVICECHANGE)
        return defWindowProc(hwnd, message, wParam, lParam);
    // The broadcasts every top-level window hears carry no path: not the registration's.
    const char* name = deviceInterfaceName(reinterpret_cast<const void*>(lParam));
    // The test counts only messages that name an interface, so a general broadcast is answered and
    // left out of the record.
    if (!name)
        return 0;
    auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(lParam);
    EXPECT_EQ(record->dbcc_classguid, kWatched);
    t_seen.push_back({wParam, name, std::this_thread::get_id()});
    return 0;
}

Hwnd recipient() {
    // The static initializer registers the class on the first call only, since the tests create
    // several windows of the same class.
    static const bool registered = [] {
        WindowClass windowClass;
        windowClass.name = "DeviceNotificationRecipient";
        windowClass.proc = &recipientProc;
        return registerClass(windowClass) != 0;
    }();
    (void)registered;
    return createWindowEx(0, "DeviceNotificationRecipient", "", WS_POPUP, 0, 0, 10, 10, 0);
}

HDEVNOTIFY registerFor(Hwnd window) {
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    filter.dbcc_classguid = kWatched;
    return registerDeviceNotification(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// Plugs in a device that offers both interface classes, so each arrival or removal also checks
// that the unregistered class stays silent. Returns 0 if the device could not be added.
std::uint32_t plug() {
    devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_7A11&PID_0001";
    d.description = "Watched";
    d.interfaces = {{kOther, ""}, {kWatched, ""}};
    auto devInst = devices::addDevice(d);
    EXPECT_FALSE(devInst.isError());
    return devInst.isError() ? 0 : devInst.value();
}

std::string watchedPath(std::uint32_t devInst) {
    // The hardware id must stay the same as in plug(), because the path is built from it and the
    // device instance.
    return devices::buildInterfacePath("USB\\VID_7A11&PID_0001", devInst, {kWatched, ""});
}

void takeMessages() {
    Msg msg;
    // Takes what is already queued and returns without waiting, so a notification has to be posted
    // before this is called.
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
}

} // namespace

TEST(DeviceNotification, ArrivalAndRemovalOfTheClassWaitInTheRecipientsQueue) {
    devices::startKernel();
    t_seen.clear();
    Hwnd window = recipient();
    HDEVNOTIFY registration = registerFor(window);
    ASSERT_NE(registration, nullptr);
    std::uint32_t devInst = 0;
    // The arrival is caused by another thread and the removal by the window's own. The join makes
    // sure the device is there, and devInst written, before it is removed.
    std::thread([&] { devInst = plug(); }).join();
    devices::surpriseRemove(devInst);
    EXPECT_TRUE(t_seen.empty()) << "queued, also when the change was made on the window's thread";
    takeMessages();
    // Two interfaces and two changes could make four messages; only the two for the watched class
    // may arrive.
    ASSERT_EQ(t_seen.size(), 2u);
    EXPECT_EQ(t_seen[0].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(t_seen[1].event, DBT_DEVICEREMOVECOMPLETE);
    for (const Seen& s : t_seen) {
        EXPECT_EQ(s.name, watchedPath(devInst));
        EXPECT_EQ(s.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(unregisterDeviceNotification(registration));
    // The first call used up the registration, so the same handle is now refused.
    EXPECT_FALSE(unregisterDeviceNotification(registration));
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
    destroyWindow(window);
}

// Covers two ways for notifications to stop: one registration is ended while its window lives on,
// the other loses its window while still registered.
TEST(DeviceNotification, NothingReachesARecipientAfterItsRegistrationEndsOrItIsGone) {
    devices::startKernel();
    t_seen.clear();
    Hwnd kept = recipient();
    HDEVNOTIFY ended = registerFor(kept);
    Hwnd gone = recipient();
    HDEVNOTIFY orphaned = registerFor(gone);
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(orphaned, nullptr);
    EXPECT_TRUE(unregisterDeviceNotification(ended));
    destroyWindow(gone);
    // Adds the device and removes it at once, so both kinds of change happen with no valid
    // recipient left.
    devices::surpriseRemove(plug());
    takeMessages();
    EXPECT_TRUE(t_seen.empty());
    // Destroying the window does not end the registration: its handle remains valid and still has
    // to be given back.
    EXPECT_TRUE(unregisterDeviceNotification(orphaned));
    EXPECT_EQ(registerFor(0), nullptr);
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
    DEV_BROADCAST_DEVICEINTERFACE_A wrong;
    // A registration by device node instead of by interface class is refused with its own error,
    // different from the one for a missing window.
    wrong.dbcc_devicetype = DBT_DEVTYP_DEVNODE;
    EXPECT_EQ(registerDeviceNotification(kept, &wrong, 0), nullptr);
    EXPECT_EQ(lastError(), ERROR_INVALID_DATA);
    destroyWindow(kept);
}
