#pragma once

// The interface's hardware mixer as the HardwareBlock shows it, per audio mode:
//   Output  side by side, one stereo unit per output pair ("Out 1/2", "Out 3/4", "Out 5/6")
//   Input   selector, one stereo unit per input source; the selected unit is the active input
//   Monitor one stereo unit, in the duplex modes (3, 4, 5)
//   Sync    "Internal" (bit 0) and "External" (bit 1)
//   Input monitoring offered in the duplex modes.
// Volumes are in dB, -63 to 0. The device owns names, counts and ranges; a written block changes
// only values, mutes, gang bytes, the selected input, the clock source and the monitoring bytes.
// Switching the clock source sets the restart-required byte: the rate may follow the new clock.
// Used by the kernel driver stand-in under its device lock.

#include "platform/kzaudio/kzaudio.h"

namespace sim {

class ArcusMixer {
public:
    static constexpr int kInputCount = 6;
    static constexpr uint8_t kInternalClock = 0x01;
    static constexpr uint8_t kExternalClock = 0x02;

    explicit ArcusMixer(int mode);

    const kzaudio::HardwareBlock& block() const { return m_block; }
    // Applies what a writer may change; the stored block's restart byte tells whether a restart
    // is needed. Always succeeds: fields out of range keep their values.
    void apply(const kzaudio::HardwareBlock& written);
    // Loads a saved block without restart rules (device-state restore).
    void restore(const kzaudio::HardwareBlock& saved);

    int selectedInput() const;
    void selectInput(int index);
    bool internalClock() const { return m_block.clockSourceMask == kInternalClock; }
    void setInternalClock(bool internal);
    bool monitoringOn() const { return m_block.inputMonitoringOn != 0; }
    void setMonitoring(bool on) { m_block.inputMonitoringOn = on ? 1 : 0; }

private:
    kzaudio::HardwareBlock m_block{};
};

} // namespace sim
