#pragma once

// Device-change broadcasts: WM_DEVICECHANGE to every top-level window of the process; and the
// notifications a window registers for (RegisterDeviceNotification): the arrivals and removals of
// the device interfaces of one class, each with the interface's path.
//
// Threads: broadcastDeviceChange may be called from any thread (the device layer calls it).
// Register and unregister on the recipient's thread; once unregister returns, or the recipient is
// destroyed, no further notification is queued for it.

#include "platform/base/guid.h"
#include "platform/window/types.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Events (wParam).
inline constexpr std::uint32_t DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr std::uint32_t DBT_QUERYCHANGECONFIG = 0x0017;
inline constexpr std::uint32_t DBT_CONFIGCHANGED = 0x0018;
inline constexpr std::uint32_t DBT_CONFIGCHANGECANCELED = 0x0019;
inline constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uint32_t DBT_DEVICEQUERYREMOVE = 0x8001;
inline constexpr std::uint32_t DBT_DEVICEQUERYREMOVEFAILED = 0x8002;
inline constexpr std::uint32_t DBT_DEVICEREMOVEPENDING = 0x8003;
inline constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr std::uint32_t DBT_DEVICETYPESPECIFIC = 0x8005;
inline constexpr std::uint32_t DBT_USERDEFINED = 0xFFFF;

// A window's answer that refuses a removal query.
inline constexpr std::intptr_t BROADCAST_QUERY_DENY = 0x424D5144;

// Device types of the record header.
inline constexpr std::uint32_t DBT_DEVTYP_DEVNODE = 0x0001;
inline constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 0x0005;

// The header every broadcast record starts with (little-endian, as on the wire).
struct DevBroadcastHeader {
    std::uint32_t size;
    std::uint32_t deviceType;
    std::uint32_t reserved;
};

// A device-node record: the device-instance number follows the header at byte offset 12.
struct DevBroadcastDevnode {
    DevBroadcastHeader header;
    std::uint32_t devnode;
};
static_assert(sizeof(DevBroadcastHeader) == 12);
static_assert(offsetof(DevBroadcastDevnode, devnode) == 12);

// An interface record (and the filter of registerDeviceNotification): the interface class, and
// in a notification the path, NUL-terminated, from dbcc_name on. A broadcast record of this type
// is only as long as its header and a device-node number, and carries no path.
struct DEV_BROADCAST_DEVICEINTERFACE_A {
    std::uint32_t dbcc_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_A);
    std::uint32_t dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::uint32_t dbcc_reserved = 0;
    Guid dbcc_classguid;
    char dbcc_name[1] = {};
};
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) == 28);

// The interface path a record carries, or nothing for a record too short to hold one.
inline const char* deviceInterfaceName(const void* record) {
    auto* header = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(record);
    if (!header || header->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbcc_size <= offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name))
        return nullptr;
    return header->dbcc_name;
}

inline constexpr std::uint32_t DEVICE_NOTIFY_WINDOW_HANDLE = 0x0000;
inline constexpr std::uint32_t DEVICE_NOTIFY_ALL_INTERFACE_CLASSES = 0x0004;

using HDEVNOTIFY = void*;

// Registers `recipient` for the arrivals (DBT_DEVICEARRIVAL) and removals
// (DBT_DEVICEREMOVECOMPLETE) of the interfaces of the filter's class (of every class with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES): WM_DEVICECHANGE with an interface record holding the path,
// queued for the recipient's thread as the system sends it, also when the change was made on that
// thread. Null with ERROR_INVALID_PARAMETER for no window, no filter or a filter of another type
// (ERROR_INVALID_DATA).
HDEVNOTIFY registerDeviceNotification(Hwnd recipient, const void* filter, std::uint32_t flags);
// False with ERROR_INVALID_HANDLE for a registration that is not (or no longer) there.
bool unregisterDeviceNotification(HDEVNOTIFY notification);

inline constexpr std::uint32_t kDeviceQueryTimeoutMs = 3000;

// Delivers WM_DEVICECHANGE (wParam = event, lParam = a copy of the record, or 0 without one) to every
// top-level window, visible or hidden, of any thread. The copy lives until the window procedure
// returns. DBT_DEVICEQUERYREMOVE waits up to `queryTimeoutMs` for each window's answer and returns
// true when any answered BROADCAST_QUERY_DENY; a window whose thread does not take the message in
// time does not refuse. Other events do not wait: each window gets the message when its thread next
// takes messages (at once when it is the calling thread), and the result is false.
bool broadcastDeviceChange(std::uint32_t event, const void* record, std::size_t size,
                           std::uint32_t queryTimeoutMs = kDeviceQueryTimeoutMs);

} // namespace platform
