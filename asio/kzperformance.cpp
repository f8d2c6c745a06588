#include "asio/kzperformance.h"

namespace {

struct ModeRow {
    std::int32_t bufferSize;
    std::int32_t startOffset;
    std::int32_t transferLength;
    std::int32_t switchLimit;
};

// Indexed by mode number minus 1, so the order of the rows matters.
constexpr ModeRow kModes[] = {
    {32, 192, 1, 3}, {128, 400, 1, 3}, {128, 800, 2, 3}, {256, 1920, 5, 2}, {1024, 5000, 10, 2},
};

// Latency model per buffer size: the share of the total that is input, and the frames beyond two
// buffers at the rates the device runs. Each total is the mode's start level and the hardware's own
// delay of about 3 ms, the same for every mode at one rate (133 frames at 44.1 kHz, 141 at 48 kHz,
// 178 at 88.2 and 96 kHz).
struct LatencyRow {
    double ratio;
    std::int32_t at32000, at44100, at48000, at88200or96000;
};

LatencyRow latencyRow(std::int32_t bufferSize, std::int32_t transferLength) {
    switch (bufferSize) {
    case 32:
        return {1.23, 294, 293, 301, 338};
    case 128:
        if (transferLength == 1)
            return {1.99, 401, 404, 413, 450};
        return {2.87, 802, 805, 813, 850};
    case 256:
        return {3.5, 1793, 1797, 1804, 1842};
    case 1024:
        return {7.8, 4106, 4109, 4117, 4154};
    default:
        return {2.0, 0, 0, 0, 0};
    }
}

std::int32_t addendFor(const LatencyRow& row, std::uint32_t rate) {
    switch (rate) {
    case 32000:
        return row.at32000;
    case 44100:
        return row.at44100;
    case 48000:
        return row.at48000;
    case 88200:
    case 96000:
        return row.at88200or96000;
    default:
        return 0;
    }
}

} // namespace

void applyPerformanceMode(int modeNumber, KzPerformanceMode& mode) {
    if (modeNumber < 1 || modeNumber > 5) {
        mode.bufferSize = 512;
        mode.transferLength = 10;
        return;
    }
    const ModeRow& row = kModes[modeNumber - 1];
    mode = {row.bufferSize, row.startOffset, row.transferLength, row.switchLimit};
}

KzLatencies computeLatencies(std::uint32_t rate, std::int32_t bufferSize, std::int32_t transferLength) {
    LatencyRow row = latencyRow(bufferSize, transferLength);
    std::int32_t total = 2 * bufferSize + addendFor(row, rate);
    // The ratio is output to input. Mode 4 at 48000: 2 * 256 + 1804 = 2316, and 2316 / 4.5 gives
    // input 514, output 1802. Subtracting keeps the sum exact.
    auto input = static_cast<std::int32_t>(total / (1.0 + row.ratio));
    return {input, total - input};
}

std::int32_t computeSleepInterval(std::int32_t bufferSize, double rate) {
    if (rate <= 0)
        return 1;
    // Both steps round down: 256 frames at 48000 give 5, then 2; 32 frames give 0, raised to 1.
    auto period = static_cast<std::int64_t>(bufferSize * 1000.0 / rate);
    std::int64_t half = period / 2;
    return half < 1 ? 1 : static_cast<std::int32_t>(half);
}
