// The system's side of device-change broadcasts: every change the device tree announces reaches the
// top-level windows as WM_DEVICECHANGE. Installed when the platform library is loaded, so that any
// program's windows hear about devices without asking.
//
// Threads: the bridge runs on the thread that caused the change. A removal query waits for each
// window's answer (broadcastDeviceChange bounds the wait); the other events are posted and return.

#include "platform/devices/devicechange.h"
#include "platform/window/devicechange.h"

namespace platform {

namespace {

// Interface records carry the device-node number at byte 12, where device-node records carry it.
DevBroadcastDevnode recordFor(std::uint32_t deviceType, std::uint32_t devInst) {
    DevBroadcastDevnode record{};
    record.header.size = sizeof record;
    record.header.deviceType = deviceType;
    record.devnode = devInst;
    return record;
}

bool relay(const devices::DeviceChange& change) {
    using Kind = devices::DeviceChangeKind;
    switch (change.kind) {
    case Kind::Arrival: {
        auto record = recordFor(DBT_DEVTYP_DEVICEINTERFACE, change.devInst);
        broadcastDeviceChange(DBT_DEVICEARRIVAL, &record, sizeof record);
        return true;
    }
    case Kind::RemoveComplete: {
        auto record = recordFor(DBT_DEVTYP_DEVICEINTERFACE, change.devInst);
        broadcastDeviceChange(DBT_DEVICEREMOVECOMPLETE, &record, sizeof record);
        return true;
    }
    case Kind::QueryRemove: {
        auto record = recordFor(DBT_DEVTYP_DEVNODE, change.devInst);
        // A window that refuses keeps the device in place.
        return !broadcastDeviceChange(DBT_DEVICEQUERYREMOVE, &record, sizeof record);
    }
    case Kind::QueryRemoveFailed: {
        auto record = recordFor(DBT_DEVTYP_DEVNODE, change.devInst);
        broadcastDeviceChange(DBT_DEVICEQUERYREMOVEFAILED, &record, sizeof record);
        return true;
    }
    case Kind::DevNodesChanged:
        broadcastDeviceChange(DBT_DEVNODES_CHANGED, nullptr, 0);
        return true;
    }
    return true;
}

// Lives as long as the library: the bridge is part of the system, not of any program.
[[maybe_unused]] const int g_bridge = devices::subscribeDeviceChanges(relay);

} // namespace

} // namespace platform
