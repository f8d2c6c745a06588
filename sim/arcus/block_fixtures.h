#pragma once

// Hardware-block layouts a device can be given in place of its own, so that every layout the
// settings panel's Controls page must handle can be plugged: chosen at plug time (`machine plug
// --block NAME`, a device-state snapshot) or by a test (SimDevice::setBlockLayout).
//
//   arcus        the interface's own mixer for its mode (ArcusMixer); the interface's default
//   none         no hardware block: the request is not supported; other products' default
//   columns6     Output side by side with two stereo units (-6000..0), Input selector with three
//                mono units (0..16): six columns, 50 pixels wide on the panel's page
//   gang         a stereo and a three-channel unit side by side, a mono input without volume,
//                three sync sources and the input-monitoring row
//   units        one-channel and master-channel units, a unit with neither mute nor volume, a
//                hidden unit (0 channels) in a selector, a mute-only monitor
//   ranges       a range whose minimum exceeds its maximum, a zero range, the widest range
//   overflow     counts beyond the block's room: 12 units, 12 channels, 20 sync sources, names
//                without their terminating zero, masks with no bit or two, an unknown layout type
//   restart      one stereo unit and two sync sources; every write is answered with the
//                restart-required byte set
//   monitoronly  nothing but the input-monitoring row
//   empty        a block with nothing in it: the device answers, but the block is not valid
//
// Names, counts, layout types and ranges belong to the layout; a written block changes only values,
// mutes, gang bytes, selections, the clock source and the monitoring bytes (ArcusMixer::apply).

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// When the device answers a write with the restart-required byte set.
enum class RestartRule : uint8_t {
    OnClockChange = 0, // the interface's own rule: the rate may follow a new clock
    Always = 1,
    Never = 2,
};

struct BlockLayout {
    kzaudio::HardwareBlock block{};
    RestartRule restart = RestartRule::OnClockChange;
};

inline constexpr const char* kOwnLayout = "arcus";
inline constexpr const char* kNoLayout = "none";

// "arcus, none, columns6, ..." in the order above.
std::string blockLayoutNames();
// The layout of that name for a device in `mode` (only "arcus" depends on it); none for an unknown
// name. "none" has no layout either: check for it first.
std::optional<BlockLayout> blockLayout(std::string_view name, int mode);
bool isBlockLayoutName(std::string_view name);

} // namespace sim
