// Device notifications for Qt programs: arrivals and removals of the registered interface class
// only, on the recipient's thread whatever thread plugged the device, and none after the
// registration ends or the recipient is gone.

#include "platform/qt/devicenotification.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/devicetree.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace platform;
using namespace platform::qt;

namespace {

// The two classes differ only in the last byte, so a filter that compared less than the whole Guid
// would let kOther through and fail the class check in Recipient::event().
constexpr Guid kWatched = {0x7A117E01, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x01}};
constexpr Guid kOther = {0x7A117E01, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x02}};

struct Seen {
    std::uint32_t event;
    std::string name;
    bool onOwnThread;
};

// Keeps a copy of each change event at the moment Qt delivers it. The class and device type are
// checked on delivery, so an event for kOther fails the test even before the counts are compared.
class Recipient : public QObject {
public:
    std::vector<Seen> seen;

protected:
    bool event(QEvent* e) override {
        // The cast below relies on this test, and other events still get QObject's own handling.
        if (e->type() != DeviceChangeEvent::eventType())
            return QObject::event(e);
        auto* change = static_cast<DeviceChangeEvent*>(e);
        EXPECT_EQ(change->deviceType(), DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_EQ(change->interfaceClass(), kWatched);
        // The thread is compared while the handler runs, because the test body reads the record
        // too late to tell who delivered it.
        seen.push_back({change->event(), change->name(), QThread::currentThread() == thread()});
        return true;
    }
};

// Plugs one device with two interfaces, the unwatched one first. A registration for kWatched must
// therefore report one arrival, not two. Returns 0 if the device could not be added.
std::uint32_t plug() {
    devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_7A11&PID_0001";
    d.description = "Watched";
    d.interfaces = {{kOther, ""}, {kWatched, ""}};
    auto devInst = devices::addDevice(d);
    EXPECT_FALSE(devInst.isError());
    return devInst.isError() ? 0 : devInst.value();
}

// The hardware id and the interface entry must stay equal to those in plug(), or the names
// compared will differ.
std::string watchedPath(std::uint32_t devInst) {
    return devices::buildInterfacePath("USB\\VID_7A11&PID_0001", devInst, {kWatched, ""});
}

} // namespace

TEST(DeviceNotification, ArrivalAndRemovalOfTheClassReachTheRecipientsThread) {
    devices::startKernel();
    Recipient recipient;
    HDEVNOTIFY registration = registerDeviceNotification(&recipient, kWatched);
    ASSERT_NE(registration, 0u);
    std::uint32_t devInst = 0;
    // Joining before the next check means the arrival has already been raised, so an empty list
    // shows that it is waiting in the queue.
    std::thread([&] { devInst = plug(); }).join();
    EXPECT_TRUE(recipient.seen.empty()) << "posted, not sent";
    QCoreApplication::sendPostedEvents();
    std::thread([&] { devices::surpriseRemove(devInst); }).join();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(recipient.seen.size(), 2u);
    EXPECT_EQ(recipient.seen[0].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(recipient.seen[1].event, DBT_DEVICEREMOVECOMPLETE);
    for (const Seen& s : recipient.seen) {
        EXPECT_EQ(s.name, watchedPath(devInst));
        EXPECT_TRUE(s.onOwnThread);
    }
    EXPECT_TRUE(unregisterDeviceNotification(registration));
    // A registration ends once; the second attempt fails and sets the last error.
    EXPECT_FALSE(unregisterDeviceNotification(registration));
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
}

TEST(DeviceNotification, NothingReachesARecipientAfterItsRegistrationEndsOrItIsGone) {
    devices::startKernel();
    Recipient kept;
    HDEVNOTIFY ended = registerDeviceNotification(&kept, kWatched);
    auto gone = std::make_unique<Recipient>();
    HDEVNOTIFY orphaned = registerDeviceNotification(gone.get(), kWatched);
    ASSERT_NE(ended, 0u);
    ASSERT_NE(orphaned, 0u);
    EXPECT_TRUE(unregisterDeviceNotification(ended));
    gone.reset();
    // Both registrations are finished by now, one by unregistering and one by the recipient's
    // destruction, so neither the arrival nor the removal may be delivered.
    devices::surpriseRemove(plug());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(kept.seen.empty());
    // The handle outlives its recipient and still has to be given back.
    EXPECT_TRUE(unregisterDeviceNotification(orphaned));
    EXPECT_EQ(registerDeviceNotification(nullptr, kWatched), 0u);
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
}
