#pragma once

// The pieces hardware-block layouts are built from (block_fixtures.cpp, arcus_layout.cpp): names,
// units, sections, sync sources and the input-monitoring row, written into a block in place.
// Allocate nothing, so the native stand-in driver builds the interface's layout with them too.

#include "platform/kzaudio/blockcounts.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace sim::building {

using namespace kzaudio;

enum Has : uint8_t { Neither = 0, Mute = 1, Volume = 2, Both = 3 };

struct Range {
    int16_t minimum;
    int16_t maximum;
};

constexpr Range kDecibels{-6000, 0}; // 1/100 dB
constexpr Range kSteps{0, 16};
constexpr Range kArcusDecibels{-63, 0}; // the interface counts whole dB

inline void name(char (&field)[64], const char* text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

// Every channel the unit has takes the range and the value.
inline MixerUnit& unit(MixerSection& section, int index, const char* text, int16_t channels, Has has,
                       Range range, int16_t value) {
    MixerUnit& u = section.units[index];
    name(u.name, text);
    u.channels = channels;
    u.muteAvailable = has & Mute ? 1 : 0;
    u.volumeAvailable = has & Volume ? 1 : 0;
    for (int c = 0; c < channelsOf(u); ++c)
        u.channel[c] = MixerChannel{range.minimum, value, range.maximum};
    return u;
}

inline void section(MixerSection& s, int32_t count, int32_t layout, uint8_t mask = 0) {
    s.unitCount = count;
    s.layout = layout;
    s.selectedUnitMask = mask;
}

inline void syncSources(HardwareBlock& b, std::initializer_list<const char*> names, uint8_t mask) {
    b.syncSourceCount = int32_t(names.size());
    b.clockSourceMask = mask;
    int i = 0;
    for (const char* n : names)
        name(b.syncSourceNames[i++], n);
}

inline void monitoringRow(HardwareBlock& b, bool asioControlled, bool on) {
    b.inputMonitoringPresent = 1;
    b.inputMonitoringAsioControlled = asioControlled ? 1 : 0;
    b.inputMonitoringOn = on ? 1 : 0;
}

} // namespace sim::building
