#pragma once

// The hardware mixer behind the HardwareBlock. The interface's own layout, per audio mode:
//   Output  side by side, one stereo unit per output pair ("Out 1/2", "Out 3/4", "Out 5/6")
//   Input   selector, one stereo unit per input source; the selected unit is the active input
//   Monitor one stereo unit, in the duplex modes (3, 4, 5)
//   Sync    "Internal" (bit 0) and "External" (bit 1)
//   Input monitoring offered in the duplex modes.
// Volumes are in dB, -63 to 0. A test layout (block_fixtures.h) may take its place.
//
// The layout owns names, counts, layout types and ranges; a written block changes only values,
// mutes, gang bytes, the selected unit, the clock source and the monitoring bytes. Counts are read
// within the block's room, whatever the layout says. The stored block's restart-required byte is
// always 0: only the answer to a write carries it, as the layout's restart rule decides.
// Used by the kernel driver stand-in under its device lock.

#include "platform/kzaudio/blockcounts.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/block_fixtures.h"

namespace sim {

class ArcusMixer {
public:
    static constexpr int kInputCount = 6;
    static constexpr uint8_t kInternalClock = 0x01;
    static constexpr uint8_t kExternalClock = 0x02;

    explicit ArcusMixer(const BlockLayout& layout);

    const kzaudio::HardwareBlock& block() const { return m_block; }
    // Applies what a writer may change. Returns whether the answer asks for a restart. Fields out
    // of range keep their values; a value outside its channel's range is brought inside it.
    bool apply(const kzaudio::HardwareBlock& written);
    // The device's own memory (device-state restore, values changed on the device): taken whole
    // when it has the layout's shape (names, counts, types, ranges), else only its values are
    // applied, as a block saved in another mode has other units.
    void restore(const kzaudio::HardwareBlock& saved);
    RestartRule restartRule() const { return m_restart; }
    void setRestartRule(RestartRule rule) { m_restart = rule; }

    int selectedInput() const;
    void selectInput(int index);
    bool internalClock() const { return m_block.clockSourceMask == kInternalClock; }
    void setInternalClock(bool internal);
    bool monitoringOn() const { return m_block.inputMonitoringOn != 0; }
    void setMonitoring(bool on) { m_block.inputMonitoringOn = on ? 1 : 0; }

private:
    kzaudio::HardwareBlock m_block{};
    RestartRule m_restart = RestartRule::OnClockChange;
};

// Counts as far as the block has room for them (platform/kzaudio/blockcounts.h).
using kzaudio::channelsOf;
using kzaudio::syncSourcesOf;
using kzaudio::unitsOf;

} // namespace sim
