#pragma once

// The Quillen family's audio-class units: unit 8 volume and mute of input 1, units 10 and 11
// mutes of inputs 2 and 3, unit 2 output volume and mute, unit 12 the input selector (1..3).
// Volumes are pairs of signed 16-bit values in 1/256 dB; a set outside the unit's range is
// clamped to it, as the codec does. Called by the kernel driver stand-in, one request at a time.

#include "sim/hardware/class_control.h"

#include <array>

namespace sim {

struct VolumeRange {
    int16_t minimum;
    int16_t maximum;
    int16_t resolution;
};

class QuillenHardware final : public ClassControlTarget {
public:
    static constexpr uint8_t kInputUnit = 8;
    static constexpr uint8_t kInput2MuteUnit = 10;
    static constexpr uint8_t kInput3MuteUnit = 11;
    static constexpr uint8_t kOutputUnit = 2;
    static constexpr uint8_t kSelectorUnit = 12;
    static constexpr VolumeRange kInputRange{-6144, 3072, 96}; // -24 dB .. +12 dB in 0.375 dB
    static constexpr VolumeRange kOutputRange{-15360, 0, 256}; // -60 dB .. 0 dB in 1 dB

    bool handle(const ControlSetup& setup, std::span<uint8_t> data) override;

    uint8_t selector() const { return m_state.selector; }
    bool muted(uint8_t unit) const;
    int16_t volume(uint8_t unit, int side) const;
    FailureInjection& failures() { return m_failures; }

    // State a snapshot carries.
    struct State {
        uint8_t selector = 1;
        std::array<uint8_t, 4> mutes{};   // units 8, 10, 11, 2
        std::array<int16_t, 4> volumes{}; // input left, right, output left, right
        bool operator==(const State&) const = default;
    };
    State state() const { return m_state; }
    void setState(const State& s) { m_state = s; }

private:
    bool setRequest(const ControlSetup& setup, std::span<const uint8_t> data);
    bool getRequest(const ControlSetup& setup, std::span<uint8_t> data) const;
    int muteSlot(uint8_t unit) const;

    FailureInjection m_failures;
    State m_state;
};

} // namespace sim
