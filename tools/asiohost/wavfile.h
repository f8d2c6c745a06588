#pragma once

// WAV files for asiohost: 16, 24 and 32-bit PCM, read and written as left-justified 32-bit samples.
// Two implementations behind this one interface: libsndfile's (wavfile.cpp) where the build has it,
// and the RIFF reader and writer of our own (wavfile_riff.cpp) for the Windows builds, which Debian
// offers no libsndfile for.
//
// Threads: the main thread.

#include "platform/base/error.h"
#include "tools/asiohost/recording.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace asiohost {

struct WavData {
    std::vector<int32_t> samples; // interleaved frames
    int32_t channels = 0;
    int32_t sampleRate = 0;
};

// The whole file in memory; a file longer than the host keeps in memory is refused.
platform::ErrorOr<WavData> readWav(const std::string& path);

// A recording written as it comes in. The header is brought up to date with every write, so that
// the file holds a valid WAV of everything written so far even when the program is killed.
class WavWriter final : public RecordingSink {
public:
    // `bits` 16, 24 or 32: the file keeps the host resolution the samples come at. Fails at once
    // when the file cannot be created.
    static platform::ErrorOr<std::unique_ptr<WavWriter>> create(const std::string& path, int32_t channels,
                                                                int32_t sampleRate, int32_t bits);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    platform::ErrorOr<void> write(const int32_t* samples, int64_t frames) override;

    struct File; // the implementation's open file

private:
    WavWriter(File* file, std::string path) : m_file(file), m_path(std::move(path)) {}

    File* m_file; // ours; closed with the writer
    std::string m_path;
};

} // namespace asiohost
