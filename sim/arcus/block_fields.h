#pragma once

// The values of a HardwareBlock as named fields, the way tests and `machine device N --set
// block.FIELD=VALUE` change them "on the device" and the request log shows what a write changed:
//
//   out.U.C=V   in.U.C=V   mon.U.C=V   channel C of unit U of the Output, Input or Monitor
//                                      section takes the value V (-32768..32767, not clamped)
//   mute.out.U=1                       the unit's mute state (0/1, on/off, or any byte)
//   gang.out.U=on                      on: channels ganged (gang-off byte 0); off: independent
//   select.in=U                        the selected unit of a selector section
//   sync=I                             the clock source (mask bit I)
//   monitor=on, asio=on                input monitoring on, ASIO controlled
//
// Units, channels and sync sources are those the block has, within its room of 8.

#include "platform/base/error.h"
#include "platform/kzaudio/kzaudio.h"

#include <string>
#include <string_view>
#include <vector>

namespace sim {

inline constexpr const char* kBlockFieldSyntax =
    "out|in|mon.UNIT.CHANNEL=VALUE, mute.SECTION.UNIT=0|1, gang.SECTION.UNIT=on|off, select.SECTION=UNIT, "
    "sync=SOURCE, monitor=on|off, asio=on|off";

struct BlockField {
    std::string name;
    std::string value;
    bool operator==(const BlockField&) const = default;
};

// Every field of the block with its value, in the order of the block. A selection or clock
// source whose mask has no bit or several reads -1.
std::vector<BlockField> blockFields(const kzaudio::HardwareBlock& block);

platform::ErrorOr<void> setBlockField(kzaudio::HardwareBlock& block, std::string_view name,
                                      std::string_view value);

// What `written` changes against `before`, as "out.0.1=-1200 mute.in.2=1", then "restart=1"
// when the writer left the restart-required byte set, then "+N other bytes" for bytes no field
// covers (names, counts, ranges). "no change" when they are equal.
std::string blockChanges(const kzaudio::HardwareBlock& before, const kzaudio::HardwareBlock& written);

} // namespace sim
