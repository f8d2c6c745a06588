#pragma once

// The counts of a HardwareBlock as far as the block has room for them: units 0..8, channels 0..8
// (-1, one master channel, is 1; any other negative count is none), sync sources 0..8, and names
// up to their terminating zero or the end of their field. Every reader of a block indexes with
// these, whatever the device wrote.
//
// Threads: any; pure functions.

#include "platform/kzaudio/kzaudio.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kzaudio {

inline int unitsOf(const MixerSection& section) {
    return std::clamp(section.unitCount, 0, kMaxMixerUnits);
}

inline int channelsOf(const MixerUnit& unit) {
    return unit.channels == -1 ? 1 : std::clamp(int(unit.channels), 0, kMaxMixerChannels);
}

inline int syncSourcesOf(const HardwareBlock& block) {
    return std::clamp(block.syncSourceCount, 0, kMaxSyncSources);
}

template <std::size_t N> std::string_view nameOf(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

} // namespace kzaudio
