#pragma once

// Dither noise: a 24-bit shift-register generator feeding a running 24-bit sum. Each sample stream
// owns one and advances it once per dithered sample on the driver's worker thread; it is seeded
// when the stream is created and never reseeded, so the noise runs on across buffer switches and
// reconfigurations.

#include <cstdint>

class KzNoiseSource {
public:
    static constexpr uint32_t Seed = 0x123456;

    // Advances one step and returns the new 24-bit accumulator. Written without a branch: it runs
    // once per sample in the conversion loops.
    uint32_t step() {
        m_state <<= 1;
        m_state ^= 0x1D872Bu & (0u - ((m_state >> 24) & 1u));
        m_accumulator = (m_accumulator + m_state) & 0xFFFFFFu;
        return m_accumulator;
    }

    static constexpr uint32_t noise8(uint32_t accumulator) { return accumulator >> 16; }
    static constexpr uint32_t noise16(uint32_t accumulator) { return accumulator >> 8; }
    static constexpr uint32_t noise12(uint32_t accumulator) { return (accumulator >> 8) & 0xFFFu; }

    uint32_t state() const { return m_state; }
    uint32_t accumulator() const { return m_accumulator; }

private:
    uint32_t m_state = Seed;
    uint32_t m_accumulator = Seed;
};
