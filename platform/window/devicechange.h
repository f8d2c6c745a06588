#pragma once

// Device-change broadcasts: WM_DEVICECHANGE to every top-level window of the process.
//
// Threads: broadcastDeviceChange may be called from any thread (the device layer calls it).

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
