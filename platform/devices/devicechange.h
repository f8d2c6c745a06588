#pragma once

// Device-change notifications: what the system broadcasts when devices come and go.
//
// Per interface, when a device is plugged in: Arrival (interface class, path, device number);
// then once DevNodesChanged. When a device goes: RemoveComplete per interface, then
// DevNodesChanged. A removal request first asks every subscriber with QueryRemove (device number
// only); a subscriber that returns false refuses it, and QueryRemoveFailed then goes to everyone.
// The return value of the callback matters only for QueryRemove.
//
// Threads: a callback runs on the thread that caused the change, with no device lock held, so it
// may enumerate or open devices. It should return promptly; a subscriber that must ask another
// thread for its answer may wait for it, provided that thread is not itself waiting on this
// change. After unsubscribe returns, a notification already under way on another thread may
// still complete its call; the callback object stays alive until then.

#include "platform/base/guid.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::devices {

enum class DeviceChangeKind {
    Arrival,
    QueryRemove,
    QueryRemoveFailed,
    RemoveComplete,
    DevNodesChanged,
};

struct DeviceChange {
    DeviceChangeKind kind;
    std::uint32_t devInst = 0; // 0 for DevNodesChanged
    Guid interfaceClass;       // Arrival and RemoveComplete only
    std::string path;          // Arrival and RemoveComplete only

    bool operator==(const DeviceChange&) const = default;
};

using DeviceChangeCallback = std::function<bool(const DeviceChange&)>;

// Returns an id for unsubscribe, never 0.
int subscribeDeviceChanges(DeviceChangeCallback callback);
void unsubscribeDeviceChanges(int id);

} // namespace platform::devices
