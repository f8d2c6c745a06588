/*
 * Turns device changes, reported on whatever thread causes them, into Qt events for one recipient
 * per registration. The subscribed callback and the registration share a Recipient, whose mutex
 * covers both the test of the object pointer and the posting. Unregistering or destroying the
 * object clears that pointer under the same mutex. g_mutex guards only the table of registrations
 * and the handle counter.
 */
#include "platform/qt/devicenotification.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/devicechange.h"

#include <QCoreApplication>
#include <QObject>

#include <map>
#include <memory>
#include <mutex>

namespace platform::qt {

namespace {

// What the device-change callback shares with the program's thread: the recipient, cleared under
// the lock when the registration ends or the recipient goes, so no event is posted after that.
struct Recipient {
    std::mutex mutex;
    QObject* object = nullptr;
};

struct Registration {
    int subscription = 0;
    std::shared_ptr<Recipient> recipient;
    QMetaObject::Connection watch;
};

std::mutex g_mutex;
std::map<HDEVNOTIFY, Registration> g_registrations;
HDEVNOTIFY g_next = 1;

// The caller holds the recipient's mutex, so the object cannot finish its destruction between the
// test and postEvent. Qt's queue takes ownership of the new event.
void forward(const Recipient& recipient, const devices::DeviceChange& change, const Guid& interfaceClass) {
    using Kind = devices::DeviceChangeKind;
    if ((change.kind != Kind::Arrival && change.kind != Kind::RemoveComplete) ||
        !(change.interfaceClass == interfaceClass) || !recipient.object)
        return;
    std::uint32_t event = change.kind == Kind::Arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    QCoreApplication::postEvent(recipient.object, new DeviceChangeEvent(event, interfaceClass, change.path));
}

} // namespace

QEvent::Type DeviceChangeEvent::eventType() {
    // Registered once, at first use, so that posted events and the receivers' comparisons share
    // one number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

HDEVNOTIFY registerDeviceNotification(QObject* object, const Guid& interfaceClass) {
    if (!object) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto recipient = std::make_shared<Recipient>();
    recipient->object = object;
    Registration registration;
    registration.recipient = recipient;
    // The callback captures by value: it keeps the Recipient alive by itself, and the caller's
    // interfaceClass may be gone when a change comes.
    registration.subscription =
        devices::subscribeDeviceChanges([recipient, interfaceClass](const devices::DeviceChange& change) {
            std::lock_guard lock(recipient->mutex);
            forward(*recipient, change, interfaceClass);
            return true;
        });
    // A recipient destroyed before it unregisters hears nothing more; its registration stays
    // until unregistered.
    registration.watch = QObject::connect(object, &QObject::destroyed, [recipient] {
        std::lock_guard lock(recipient->mutex);
        recipient->object = nullptr;
    });
    std::lock_guard lock(g_mutex);
    // Handles start at 1 because 0 reports failure.
    HDEVNOTIFY handle = g_next++;
    g_registrations[handle] = std::move(registration);
    return handle;
}

bool unregisterDeviceNotification(HDEVNOTIFY notification) {
    Registration registration;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_registrations.find(notification);
        if (it == g_registrations.end()) {
            setLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Taken out of the table under the lock, so a second call with this handle fails; the
        // remaining work needs no g_mutex.
        registration = std::move(it->second);
        g_registrations.erase(it);
    }
    devices::unsubscribeDeviceChanges(registration.subscription);
    QObject::disconnect(registration.watch);
    // A callback still running either posts before this lock is gained or finds the pointer null
    // afterwards.
    std::lock_guard lock(registration.recipient->mutex);
    registration.recipient->object = nullptr;
    return true;
}

} // namespace platform::qt
