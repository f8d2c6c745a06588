#pragma once

// The performance modes ("Highspeed" to "Relaxed") and the figures derived from them: host buffer
// size, the device's start offset, transfer length and switch limit, the latencies the driver reports
// and the worker's idle sleep. Pure functions; any thread.

#include <cstdint>

struct KzPerformanceMode {
    std::int32_t bufferSize = 512;    // frames per host buffer
    std::int32_t startOffset = 0;     // frames the device buffers before it starts
    std::int32_t transferLength = 10; // ms of audio per USB transfer
    std::int32_t switchLimit = 2;     // buffer switches per wake-up at most
};

constexpr int kDefaultPerformanceMode = 4;

// Applies mode 1..5 to `mode`. Any other mode number sets buffer size 512 and transfer length 10 and
// leaves the start offset and switch limit as they were.
void applyPerformanceMode(int modeNumber, KzPerformanceMode& mode);

struct KzLatencies {
    std::int32_t input = 0;
    std::int32_t output = 0;
};

// Input and output latency in frames for a device rate, host buffer size and transfer length.
KzLatencies computeLatencies(std::uint32_t rate, std::int32_t bufferSize, std::int32_t transferLength);

// The worker thread's idle sleep in ms: half a buffer period, at least 1.
std::int32_t computeSleepInterval(std::int32_t bufferSize, double rate);
