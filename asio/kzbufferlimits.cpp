#include "asio/kzbufferlimits.h"

#include "platform/kzaudio/kzaudio.h"

#include <algorithm>

namespace {

constexpr std::int64_t kUnbounded = INT32_MAX;

std::int64_t ringFrames(std::uint32_t frameBytes) {
    return frameBytes ? std::int64_t(kzaudio::kRingCapacity / frameBytes) : kUnbounded;
}

} // namespace

KzBufferRange streamableBufferSizes(const KzStreamFigures& f) {
    if (f.rate == 0 || f.transferMs < 1 || f.switchLimit < 1)
        return {1, 0};
    // The device's transfers carry rate × length / 1000 frames, fractions carried: at most this.
    const std::int64_t transfer = (std::int64_t(f.rate) * f.transferMs + 999) / 1000;
    const std::int64_t level = std::max(f.startLevel, 0);
    const std::int64_t in = ringFrames(f.inputFrameBytes), out = ringFrames(f.outputFrameBytes);
    KzBufferRange range;
    range.minimum = std::int32_t((transfer + f.switchLimit - 1) / f.switchLimit);
    std::int64_t maximum = 0;
    if (f.inputFrameBytes == 0) {
        // Paced by the counter, a buffer goes once the device has taken what came before and its
        // room is free; it plays a start level later, and some transfer must fall in between.
        if (f.outputFrameBytes && level >= transfer - 1)
            maximum = out - transfer + 1;
    } else {
        // A buffer goes once its input is in and its room in the output ring is free, and must be
        // in before it plays: some transfer must fall in between. What cannot wait in a full
        // output ring waits as input instead.
        const std::int64_t held = f.outputFrameBytes ? std::max<std::int64_t>(0, level - out) : 0;
        maximum = in - transfer + 1 - held;
        if (f.outputFrameBytes)
            maximum = std::min(maximum, std::min(level, out) - transfer + 1);
    }
    range.maximum = std::int32_t(std::clamp<std::int64_t>(maximum, 0, kUnbounded));
    return range;
}
