#pragma once

// Where the recorded inputs go as they stream: a WAV file (wavfile.h) for `run --record`, memory
// for the latency measurement. The main thread writes the frames the driver's worker recorded, a
// few milliseconds after they came in.
//
// Threads: the main thread.

#include "platform/base/error.h"

#include <cstdint>
#include <vector>

namespace asiohost {

class RecordingSink {
public:
    virtual ~RecordingSink() = default;
    // Interleaved frames of every recorded input.
    virtual platform::ErrorOr<void> write(const int32_t* samples, int64_t frames) = 0;
};

class MemoryRecording final : public RecordingSink {
public:
    explicit MemoryRecording(int32_t channels) : m_channels(channels) {}
    platform::ErrorOr<void> write(const int32_t* samples, int64_t frames) override {
        m_samples.insert(m_samples.end(), samples, samples + frames * m_channels);
        return {};
    }
    const std::vector<int32_t>& samples() const { return m_samples; }
    int32_t channels() const { return m_channels; }

private:
    int32_t m_channels;
    std::vector<int32_t> m_samples;
};

} // namespace asiohost
