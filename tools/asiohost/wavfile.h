#pragma once

// WAV files for asiohost: 16, 24 and 32-bit PCM, read and written as left-justified 32-bit samples.
//
// Threads: the main thread.

#include "platform/base/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace asiohost {

struct WavData {
    std::vector<int32_t> samples; // interleaved frames
    int32_t channels = 0;
    int32_t sampleRate = 0;
};

platform::ErrorOr<WavData> readWav(const std::string& path);
// `bits` 16, 24 or 32: the file keeps the host resolution the samples came at.
platform::ErrorOr<void> writeWav(const std::string& path, const WavData& data, int32_t bits);

} // namespace asiohost
