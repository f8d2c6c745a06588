#pragma once

// Dither noise: a 24-bit shift-register generator feeding a running 24-bit sum. Each sample stream
// owns one and advances it once per dithered sample on the driver's worker thread; it is seeded
// when the stream is created and never reseeded, so the noise runs on across buffer switches and
// reconfigurations.

#include <cstdint>

class KzNoiseSource {
public:
    static constexpr uint32_t Seed = 0x123456;

    // Advances one step and returns the new 24-bit accumulator. It runs once per dithered sample,
    // so the state update is a select rather than a branch, and the accumulator is kept unmasked
    // (carries only travel upwards, so its low 24 bits are the same) to keep the chain short.
    uint32_t step() {
        uint32_t shifted = m_state << 1;
        m_state = (shifted & 0x1000000u) ? shifted ^ 0x1D872Bu : shifted;
        m_accumulator += m_state;
        return m_accumulator & 0xFFFFFFu;
    }

    static constexpr uint32_t noise8(uint32_t accumulator) { return accumulator >> 16; }
    static constexpr uint32_t noise16(uint32_t accumulator) { return accumulator >> 8; }
    static constexpr uint32_t noise12(uint32_t accumulator) { return (accumulator >> 8) & 0xFFFu; }

    uint32_t state() const { return m_state; }
    uint32_t accumulator() const { return m_accumulator & 0xFFFFFFu; }

private:
    uint32_t m_state = Seed;
    uint32_t m_accumulator = Seed;
};
