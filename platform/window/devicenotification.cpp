// Device notifications a window registered for: the device tree's arrivals and removals of the
// filter's interface class, queued for the recipient's thread as WM_DEVICECHANGE with an
// interface record that holds the path.
//
// Threads: the device tree calls forward on the thread that made the change; the message waits in
// the recipient's queue, even when that is the same thread, as the system's notifications do.

#include "platform/base/lasterror.h"
#include "platform/devices/devicechange.h"
#include "platform/window/devicechange.h"
#include "platform/window/state.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

using namespace windowing;

namespace {

// What the device-change callback shares with the registering thread: the recipient, cleared
// under the lock when the registration ends, so nothing is queued after that.
struct Recipient {
    std::mutex mutex;
    Hwnd window = 0;
    Guid interfaceClass;
    bool allClasses = false;
};

struct Registration {
    int subscription = 0;
    std::shared_ptr<Recipient> recipient;
};

std::mutex g_mutex;
std::map<std::uintptr_t, Registration> g_registrations;
std::uintptr_t g_next = 1;

std::vector<std::uint8_t> recordFor(const devices::DeviceChange& change) {
    const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + change.path.size() + 1;
    std::vector<std::uint8_t> bytes(size, 0);
    DEV_BROADCAST_DEVICEINTERFACE_A header;
    header.dbcc_size = static_cast<std::uint32_t>(size);
    header.dbcc_classguid = change.interfaceClass;
    std::memcpy(bytes.data(), &header, offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name));
    std::memcpy(bytes.data() + offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name), change.path.data(),
                change.path.size());
    return bytes;
}

std::shared_ptr<ThreadQueue> queueOf(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window ? window->queue : nullptr;
}

void forward(Recipient& recipient, const devices::DeviceChange& change) {
    using Kind = devices::DeviceChangeKind;
    if (change.kind != Kind::Arrival && change.kind != Kind::RemoveComplete)
        return;
    std::lock_guard lock(recipient.mutex);
    if (!recipient.window || (!recipient.allClasses && !(change.interfaceClass == recipient.interfaceClass)))
        return;
    auto queue = queueOf(recipient.window);
    if (!queue)
        return;
    auto message = std::make_shared<SentMessage>();
    message->hwnd = recipient.window;
    message->message = WM_DEVICECHANGE;
    message->wParam = change.kind == Kind::Arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    message->payload = recordFor(change);
    enqueueSent(queue, std::move(message));
}

} // namespace

HDEVNOTIFY registerDeviceNotification(Hwnd window, const void* filter, std::uint32_t flags) {
    if (!window || !filter || !queueOf(window)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* header = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(filter);
    if (header->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbcc_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name)) {
        setLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto recipient = std::make_shared<Recipient>();
    recipient->window = window;
    recipient->interfaceClass = header->dbcc_classguid;
    recipient->allClasses = flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES;
    Registration registration;
    registration.recipient = recipient;
    registration.subscription =
        devices::subscribeDeviceChanges([recipient](const devices::DeviceChange& change) {
            forward(*recipient, change);
            return true;
        });
    std::lock_guard lock(g_mutex);
    std::uintptr_t handle = g_next++;
    g_registrations[handle] = std::move(registration);
    return reinterpret_cast<HDEVNOTIFY>(handle);
}

bool unregisterDeviceNotification(HDEVNOTIFY notification) {
    Registration registration;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_registrations.find(reinterpret_cast<std::uintptr_t>(notification));
        if (it == g_registrations.end()) {
            setLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        registration = std::move(it->second);
        g_registrations.erase(it);
    }
    devices::unsubscribeDeviceChanges(registration.subscription);
    std::lock_guard lock(registration.recipient->mutex);
    registration.recipient->window = 0;
    return true;
}

} // namespace platform
