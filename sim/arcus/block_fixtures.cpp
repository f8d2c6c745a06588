/*
 * Turns a layout name into a filled block and its restart rule. Each fixture has a builder and a
 * row in kFixtures, and both the list of names and the lookup walk that table, so a new layout
 * needs no other change here. Builders are given a zeroed block and write only what they need;
 * sections they leave out keep a unit count of 0.
 */
#include "sim/arcus/block_fixtures.h"

#include "sim/arcus/arcus_layout.h"
#include "sim/arcus/block_building.h"

#include <cstring>

namespace sim {

using namespace kzaudio;
using namespace building;

namespace {

void columns6(HardwareBlock& b) {
    section(b.output, 2, kMixerLayoutSideBySide);
    unit(b.output, 0, "Out 1/2", 2, Both, kDecibels, -1200);
    // unit() gives every channel the same value and returns the unit, so a single channel can be
    // changed afterwards: 0 on the first, -600 on the second.
    unit(b.output, 1, "Out 3/4", 2, Both, kDecibels, 0).channel[1].value = -600;
    // Mask 0x02 is bit 1, so "Line" is the selected unit.
    section(b.input, 3, kMixerLayoutSelector, 0x02);
    unit(b.input, 0, "Mic", 1, Both, kSteps, 8);
    unit(b.input, 1, "Line", 1, Both, kSteps, 12);
    unit(b.input, 2, "Instrument", 1, Both, kSteps, 4);
}

void gang(HardwareBlock& b) {
    section(b.output, 2, kMixerLayoutSideBySide);
    unit(b.output, 0, "Front", 2, Both, kDecibels, -600); // ganged
    MixerUnit& rear = unit(b.output, 1, "Rear", 3, Both, kSteps, 8);
    // With the gang off the channels may differ: 8, 8 and 4.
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
    unit(b.output, 0, "Reversed", 2, Both, Range{0, -6000}, -3000);
    unit(b.output, 1, "Zero", 1, Both, Range{0, 0}, 0);
    unit(b.output, 2, "Widest", 1, Both, Range{INT16_MIN, INT16_MAX}, 0);
}

// Everything a careless reader could index with: counts beyond 8, negative counts, full names.
void overflow(HardwareBlock& b) {
    section(b.output, 12, kMixerLayoutSideBySide);
    // The count says 12, but only the units the array has room for are written; unit() likewise
    // fills channels through channelsOf(), not by the raw count of 12.
    for (int u = 0; u < kMaxMixerUnits; ++u) {
        MixerUnit& x = unit(b.output, u, "", u == 0 ? 12 : 2, Both, kSteps, 8);
        std::memset(x.name, 'A' + u, sizeof x.name); // no terminating zero
    }
    // Set after unit() has filled two channels, so valid channel data sits behind a negative
    // count.
    b.output.units[1].channels = -7;
    section(b.input, 9, kMixerLayoutSelector, 0x00);
    for (int u = 0; u < kMaxMixerUnits; ++u)
        unit(b.input, u, "Input", 1, Both, kSteps, 4);
    section(b.monitor, 2, 5);
    unit(b.monitor, 0, "Odd layout", 2, Both, kSteps, 8);
    unit(b.monitor, 1, "Odd layout", 2, Both, kSteps, 8);
    b.syncSourceCount = 20;
    // Bits 1 and 2 together name two clock sources at once, while the input selector's mask of
    // 0x00 names no unit.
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

// The order here is the order in which blockLayoutNames() lists the fixtures.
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
    // "none" is a valid name although blockLayout() returns nothing for it. Mode 0 will do, as the
    // mode changes what a layout contains, not whether it exists.
    return name == kNoLayout || blockLayout(name, 0).has_value();
}

std::optional<BlockLayout> blockLayout(std::string_view name, int mode) {
    if (name == kOwnLayout) {
        BlockLayout layout;
        // The restart rule keeps its default, OnClockChange; the fixtures below take theirs from
        // the table and ignore the mode.
        buildArcusBlock(mode, layout.block);
        return layout;
    }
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
