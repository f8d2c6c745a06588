/*
 * Builds complete hardware blocks by layout name, together with the rule for when a write is
 * answered with a restart request. blockLayout is the way in: the interface's own layout is
 * computed from the mode, while the others come from a table of builder functions that each fill a
 * zeroed block. The builders share small helpers for sections, units, sync sources and the
 * monitoring bytes, and then overwrite single values where a layout needs something the helpers
 * would not produce. Whatever a builder leaves alone stays zero.
 */
#include "sim/arcus/block_fixtures.h"

#include "sim/arcus/arcus_mixer.h"

#include <cstring>

namespace sim {

using namespace kzaudio;

namespace {

// Separate bits, so unit can test mute and volume on their own; Both is 1 | 2 = 3.
enum Has : uint8_t { Neither = 0, Mute = 1, Volume = 2, Both = 3 };

struct Range {
    int16_t minimum;
    int16_t maximum;
};

constexpr Range kDecibels{-6000, 0}; // 1/100 dB
constexpr Range kSteps{0, 16};
constexpr Range kArcusDecibels{-63, 0}; // the interface counts whole dB

// Clears the whole field first, so no bytes of an earlier name remain after a shorter one. At most
// 63 characters are copied, which leaves the last byte as the terminating zero.
void name(char (&field)[64], const char* text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

// Every channel the unit has takes the range and the value.
MixerUnit& unit(MixerSection& section, int index, const char* text, int16_t channels, Has has, Range range,
                int16_t value) {
    MixerUnit& u = section.units[index];
    name(u.name, text);
    // Must be set before the loop below, because channelsOf reads it to decide how many channels
    // to fill.
    u.channels = channels;
    u.muteAvailable = has & Mute ? 1 : 0;
    u.volumeAvailable = has & Volume ? 1 : 0;
    for (int c = 0; c < channelsOf(u); ++c)
        u.channel[c] = MixerChannel{range.minimum, value, range.maximum};
    // Returned by reference so that a builder can adjust one value after the uniform fill, as
    // columns6 does for its second output.
    return u;
}

// Writes the count as given, without a limit, and leaves the units themselves alone; callers fill
// those separately.
void section(MixerSection& s, int32_t count, int32_t layout, uint8_t mask = 0) {
    s.unitCount = count;
    s.layout = layout;
    s.selectedUnitMask = mask;
}

// The list must fit syncSourceNames, since the index is not checked. The layouts here pass two or
// three names; overflow sets its larger count directly instead.
void syncSources(HardwareBlock& b, std::initializer_list<const char*> names, uint8_t mask) {
    b.syncSourceCount = int32_t(names.size());
    b.clockSourceMask = mask;
    int i = 0;
    for (const char* n : names)
        name(b.syncSourceNames[i++], n);
}

void monitoringRow(HardwareBlock& b, bool asioControlled, bool on) {
    b.inputMonitoringPresent = 1;
    b.inputMonitoringAsioControlled = asioControlled ? 1 : 0;
    b.inputMonitoringOn = on ? 1 : 0;
}

// The interface's own mixer: see arcus_mixer.h.
const char* const kArcusInputs[ArcusMixer::kInputCount] = {
    "Line 1 (Front)", "Line 2 (Rear)", "Phono", "Microphone", "SPDIF (RCA)", "SPDIF (TOSLINK)"};
const char* const kArcusOutputs[3] = {"Out 1/2", "Out 3/4", "Out 5/6"};

// Stereo output units for each mode: one in modes 2 and 3, three in modes 4 and 5, and none in
// others.
int outputPairs(int mode) {
    switch (mode) {
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 3;
    default:
        return 0;
    }
}

bool hasInputs(int mode) {
    return mode == 1 || (mode >= 3 && mode <= 5);
}
bool isDuplex(int mode) {
    return mode >= 3 && mode <= 5;
}

// Mode 4 gives three output pairs, six inputs with the first selected, and one monitor unit. A
// mode with neither inputs nor outputs, such as 6, still gets the two sync sources, with the
// internal clock chosen.
HardwareBlock arcusBlock(int mode) {
    HardwareBlock b{};
    section(b.output, outputPairs(mode), kMixerLayoutSideBySide);
    for (int u = 0; u < b.output.unitCount; ++u)
        unit(b.output, u, kArcusOutputs[u], 2, Both, kArcusDecibels, 0);
    if (hasInputs(mode)) {
        section(b.input, ArcusMixer::kInputCount, kMixerLayoutSelector, 0x01);
        for (int u = 0; u < ArcusMixer::kInputCount; ++u)
            unit(b.input, u, kArcusInputs[u], 2, Both, kArcusDecibels, 0);
    }
    if (isDuplex(mode)) {
        section(b.monitor, 1, kMixerLayoutSideBySide);
        unit(b.monitor, 0, "Monitor", 2, Both, kArcusDecibels, 0);
        b.inputMonitoringPresent = 1;
    }
    syncSources(b, {"Internal", "External"}, ArcusMixer::kInternalClock);
    return b;
}

void columns6(HardwareBlock& b) {
    section(b.output, 2, kMixerLayoutSideBySide);
    unit(b.output, 0, "Out 1/2", 2, Both, kDecibels, -1200);
    // The two channels differ, 0 and -600, although the gang-off byte stays 0, so this is a ganged
    // unit with unequal values.
    unit(b.output, 1, "Out 3/4", 2, Both, kDecibels, 0).channel[1].value = -600;
    section(b.input, 3, kMixerLayoutSelector, 0x02);
    unit(b.input, 0, "Mic", 1, Both, kSteps, 8);
    unit(b.input, 1, "Line", 1, Both, kSteps, 12);
    unit(b.input, 2, "Instrument", 1, Both, kSteps, 4);
}

void gang(HardwareBlock& b) {
    section(b.output, 2, kMixerLayoutSideBySide);
    unit(b.output, 0, "Front", 2, Both, kDecibels, -600); // ganged
    MixerUnit& rear = unit(b.output, 1, "Rear", 3, Both, kSteps, 8);
    // An independent unit whose channels hold 8, 8 and 4.
    rear.gangOff = 1;
    rear.channel[2].value = 4;
    section(b.input, 1, kMixerLayoutSideBySide);
    unit(b.input, 0, "Mono", 1, Mute, kSteps, 0);
    syncSources(b, {"Internal", "S/PDIF", "Word clock"}, 0x01);
    monitoringRow(b, false, true);
}

void units(HardwareBlock& b) {
    section(b.output, 3, kMixerLayoutSideBySide);
    unit(b.output, 0, "Centre", 1, Volume, kDecibels, -300);
    unit(b.output, 1, "Master", -1, Both, kDecibels, -1500);
    unit(b.output, 2, "Fixed", 2, Neither, kDecibels, 0);
    section(b.input, 3, kMixerLayoutSelector, 0x01);
    unit(b.input, 0, "Stereo", 2, Both, kSteps, 10);
    unit(b.input, 1, "Mono", 1, Both, kSteps, 6);
    unit(b.input, 2, "Hidden", 0, Both, kSteps, 0);
    section(b.monitor, 1, kMixerLayoutSideBySide);
    unit(b.monitor, 0, "Monitor", 2, Mute, kDecibels, 0).muteState = 1;
}

void ranges(HardwareBlock& b) {
    section(b.output, 3, kMixerLayoutSideBySide);
    // The value -3000 lies between the two ends, but a test of minimum <= value <= maximum fails
    // for it because the ends are swapped.
    unit(b.output, 0, "Reversed", 2, Both, Range{0, -6000}, -3000);
    unit(b.output, 1, "Zero", 1, Both, Range{0, 0}, 0);
    unit(b.output, 2, "Widest", 1, Both, Range{INT16_MIN, INT16_MAX}, 0);
}

// Everything a careless reader could index with: counts beyond 8, negative counts, full names.
void overflow(HardwareBlock& b) {
    section(b.output, 12, kMixerLayoutSideBySide);
    for (int u = 0; u < kMaxMixerUnits; ++u) {
        // The count says 12 units, but only kMaxMixerUnits exist in the array, so the loop stops
        // there.
        MixerUnit& x = unit(b.output, u, "", u == 0 ? 12 : 2, Both, kSteps, 8);
        std::memset(x.name, 'A' + u, sizeof x.name); // no terminating zero
    }
    // Changed only after unit has filled the channels for a count of 2, so valid values sit behind
    // the negative count.
    b.output.units[1].channels = -7;
    section(b.input, 9, kMixerLayoutSelector, 0x00);
    for (int u = 0; u < kMaxMixerUnits; ++u)
        unit(b.input, u, "Input", 1, Both, kSteps, 4);
    section(b.monitor, 2, 5);
    unit(b.monitor, 0, "Odd layout", 2, Both, kSteps, 8);
    unit(b.monitor, 1, "Odd layout", 2, Both, kSteps, 8);
    b.syncSourceCount = 20;
    // Bits 1 and 2 are both set, so blockFields shows this clock source as -1, just like the empty
    // input selection above.
    b.clockSourceMask = 0x06;
    std::memset(b.syncSourceNames, 'S', sizeof b.syncSourceNames);
    monitoringRow(b, false, false);
}

void restart(HardwareBlock& b) {
    section(b.output, 1, kMixerLayoutSideBySide);
    unit(b.output, 0, "Main", 2, Both, kDecibels, -1200);
    syncSources(b, {"Internal", "External"}, 0x01);
}

void monitorOnly(HardwareBlock& b) {
    monitoringRow(b, true, true);
}

void empty(HardwareBlock&) {}

struct Fixture {
    const char* name;
    void (*build)(HardwareBlock&);
    RestartRule restart;
};

// The order here is the order in which blockLayoutNames lists the layouts after the two built-in
// names.
constexpr Fixture kFixtures[] = {
    {"columns6", columns6, RestartRule::OnClockChange}, {"gang", gang, RestartRule::OnClockChange},
    {"units", units, RestartRule::OnClockChange},       {"ranges", ranges, RestartRule::OnClockChange},
    {"overflow", overflow, RestartRule::OnClockChange}, {"restart", restart, RestartRule::Always},
    {"monitoronly", monitorOnly, RestartRule::Never},   {"empty", empty, RestartRule::Never},
};

} // namespace

std::string blockLayoutNames() {
    std::string names = std::string(kOwnLayout) + ", " + kNoLayout;
    for (const auto& f : kFixtures)
        names += std::string(", ") + f.name;
    return names;
}

bool isBlockLayoutName(std::string_view name) {
    // "none" is tested first because blockLayout has no entry for it. Mode 0 will do, since the
    // mode affects the contents of a layout but not whether its name exists.
    return name == kNoLayout || blockLayout(name, 0).has_value();
}

std::optional<BlockLayout> blockLayout(std::string_view name, int mode) {
    if (name == kOwnLayout)
        return BlockLayout{arcusBlock(mode), RestartRule::OnClockChange};
    for (const auto& f : kFixtures) {
        if (name != f.name)
            continue;
        BlockLayout layout;
        f.build(layout.block);
        layout.restart = f.restart;
        return layout;
    }
    return std::nullopt;
}

} // namespace sim
