/*
 * Builds the interface's block from the mode number alone: small helpers decide which sections a
 * mode has, and buildArcusBlock writes those with the block_building.h functions. Modes 2 to 5
 * have outputs, modes 1 and 3 to 5 inputs, and an unknown mode gets just the sync sources.
 */
#include "sim/arcus/arcus_layout.h"

#include "sim/arcus/arcus_mixer.h"
#include "sim/arcus/block_building.h"

namespace sim {

using namespace kzaudio;
using namespace building;

namespace {

// The interface's own mixer: see arcus_mixer.h.
const char* const kArcusInputs[ArcusMixer::kInputCount] = {
    "Line 1 (Front)", "Line 2 (Rear)", "Phono", "Microphone", "SPDIF (RCA)", "SPDIF (TOSLINK)"};
const char* const kArcusOutputs[3] = {"Out 1/2", "Out 3/4", "Out 5/6"};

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

} // namespace

void buildArcusBlock(int mode, HardwareBlock& b) {
    // The block is written in place, so sections this mode lacks would otherwise keep what an
    // earlier mode left there.
    b = HardwareBlock{};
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
}

} // namespace sim
