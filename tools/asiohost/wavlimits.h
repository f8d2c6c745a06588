#pragma once

// What the host keeps of a WAV file in memory, for both implementations of wavfile.h: at most 256
// channels and 2^26 samples of all channels together (256 MB, about twelve minutes of stereo at
// 44.1 kHz), and the refusal of a file beyond that.

#include "platform/base/error.h"

#include <cstdint>
#include <string>

namespace asiohost {

inline constexpr int32_t kWavMaxChannels = 256;
inline constexpr int64_t kWavMaxSamples = int64_t(1) << 26;

// Each is bounded before their product is taken, so that the product cannot overflow.
inline bool wavFits(int64_t channels, int64_t frames) {
    return channels >= 1 && channels <= kWavMaxChannels && frames >= 0 && frames <= kWavMaxSamples &&
           frames * channels <= kWavMaxSamples;
}

inline platform::Error wavTooLong(const std::string& path, int64_t channels, int64_t frames) {
    return platform::Error("\"" + path + "\" has " + std::to_string(channels) + " channels of " +
                           std::to_string(frames) + " frames; this host plays at most " +
                           std::to_string(kWavMaxSamples) + " samples in all, on up to " +
                           std::to_string(kWavMaxChannels) + " channels");
}

} // namespace asiohost
