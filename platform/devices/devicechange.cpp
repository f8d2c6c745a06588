/*
 * Keeps the list of device-change callbacks and delivers each change in subscription order on the
 * calling thread. notifyDeviceChange walks a copy of the list taken under the mutex. Unsubscribing
 * removes the entry and also clears its active flag, so a walk already under way skips a callback
 * it has not reached yet. The shared pointers in the copy keep the callbacks alive until the walk
 * ends.
 */
#include "platform/devices/devicechange.h"

#include "platform/devices/tree_internal.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::devices {

namespace {

struct Subscriber {
    int id;
    DeviceChangeCallback callback;
    std::atomic<bool> active{true};
};

struct Subscribers {
    std::mutex mutex;
    std::vector<std::shared_ptr<Subscriber>> list;
    int nextId = 1;
};

Subscribers& subscribers() {
    static Subscribers* instance = new Subscribers; // never destroyed: changes may come during exit
    return *instance;
}

std::vector<std::shared_ptr<Subscriber>> currentSubscribers() {
    auto& s = subscribers();
    std::lock_guard lock(s.mutex);
    return s.list;
}

} // namespace

int subscribeDeviceChanges(DeviceChangeCallback callback) {
    auto& s = subscribers();
    std::lock_guard lock(s.mutex);
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->id = s.nextId++;
    subscriber->callback = std::move(callback);
    s.list.push_back(subscriber);
    return subscriber->id;
}

void unsubscribeDeviceChanges(int id) {
    auto& s = subscribers();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.list, [id](const std::shared_ptr<Subscriber>& subscriber) {
        if (subscriber->id != id)
            return false;
        subscriber->active.store(false, std::memory_order_release);
        return true;
    });
}

bool notifyDeviceChange(const DeviceChange& change) {
    // Called without the list lock, so a callback may subscribe, unsubscribe or enumerate.
    for (auto& subscriber : currentSubscribers()) {
        if (!subscriber->active.load(std::memory_order_acquire))
            continue;
        bool agreed = subscriber->callback(change);
        // The first refusal ends the round, so later subscribers are not asked. For the other
        // kinds the answer is ignored and everyone is called.
        if (!agreed && change.kind == DeviceChangeKind::QueryRemove)
            return false;
    }
    return true;
}

} // namespace platform::devices
