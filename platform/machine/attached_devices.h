#pragma once

// The devices attached to a machine: rows shared by every program working in it, so that all of
// them see one set of devices. The platform keeps the rows and does not interpret them; product,
// mode and state belong to whoever plugs the devices (the simulation).
//
// Every change (attach, detach, update) raises the machine's device revision in the same
// transaction and stamps the changed row with it, so a program notices another program's change
// by comparing revisions.
//
// Threads: any thread; each call is one statement or transaction on the machine's database.

#include "platform/base/error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Machine;

struct AttachedDevice {
    std::uint32_t instance = 0; // the device-instance number in every program; never reused
    std::string product;
    std::int32_t mode = 0;
    std::string state;         // opaque bytes; empty when not asked for
    std::int64_t revision = 0; // the device revision at this row's last change
};

ErrorOr<std::int64_t> attachedDevicesRevision(Machine&);
// In the order they were attached.
ErrorOr<std::vector<AttachedDevice>> listAttachedDevices(Machine&, bool withState);
ErrorOr<std::optional<AttachedDevice>> findAttachedDevice(Machine&, std::uint32_t instance, bool withState);
// Gives the device the next instance number.
ErrorOr<AttachedDevice> attachDevice(Machine&, const std::string& product, std::int32_t mode,
                                     const std::string& state);
// False when no device has that number.
ErrorOr<bool> detachDevice(Machine&, std::uint32_t instance);

// Read-modify-write of one row in a single transaction, so that programs changing the same device
// at once never lose each other's changes. `change` gets the row with its state and returns true
// after changing its mode or state; the row as it stands afterwards is returned. `change` runs
// with the database locked and must not use it. A number not attached is an error.
using AttachedDeviceChange = std::function<bool(AttachedDevice&)>;
ErrorOr<AttachedDevice> updateAttachedDevice(Machine&, std::uint32_t instance,
                                             const AttachedDeviceChange& change);

// Device nodes. Removing a device's node (as the installer does) leaves the device attached but
// shows no node for it in any program until the next restart (restoreDeviceNodes) or a replug.
// Each change raises the device revision, so running programs follow it.
// False when no device has that number.
ErrorOr<bool> removeDeviceNode(Machine&, std::uint32_t instance);
// The attached devices whose nodes are removed, in number order.
ErrorOr<std::vector<std::uint32_t>> removedDeviceNodes(Machine&);
// The machine's restart for its devices: every removed node comes back and every recorded driver
// is forgotten, so that the next enumeration binds afresh. Returns how many nodes came back.
ErrorOr<std::size_t> restoreDeviceNodes(Machine&);

// The driver an attached device's node was bound to when the machine first enumerated it
// (platform/devices binds it), kept until the next restart or replug, so that every program sees
// the node served by one driver. An empty service: no driver.
struct DeviceDriverRecord {
    std::string service;
    std::string setupClass;
    std::string setupClassGuid; // braced text
    std::string description;
};
ErrorOr<std::optional<DeviceDriverRecord>> findDeviceDriver(Machine&, std::uint32_t instance);
// Records the binding unless one stands already; returns the one that stands.
ErrorOr<DeviceDriverRecord> recordDeviceDriver(Machine&, std::uint32_t instance,
                                               const DeviceDriverRecord& record);

} // namespace platform
