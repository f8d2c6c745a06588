#pragma once

// What the host does with the audio in each buffer switch: a tone or a file on the outputs, every
// active input recorded, the gaps between switches watched for late ones, and optionally a delay
// that plays a slow host. Samples travel as left-justified 32-bit values and are packed to the
// driver's host resolution on the way in and out.
//
// Threads: prepare, follow and the results on the main thread before start and after stop (follow
// while no driver object streams at all); process on the driver's worker thread, which allocates
// nothing (the recording memory is reserved in prepare).

#include "platform/asio/asio.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace asiohost {

struct StreamPlan {
    double toneHz = 0;             // 0: no tone
    std::vector<int32_t> playback; // interleaved frames of playbackChannels
    int32_t playbackChannels = 0;
    int64_t recordFrames = 0; // frames reserved per input; 0: no recording
    int32_t callbackDelayMs = 0;
    int64_t impulseAtFrame = -1; // latency probe: one full-scale sample on output 0
};

struct StreamSetup {
    const ASIOBufferInfo* infos = nullptr; // the host's buffer infos, inputs first
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t bufferSize = 0;
    int32_t bytesPerSample = 2; // 2, 3 or 4
    double sampleRate = 44100;
};

class HostStream {
public:
    void prepare(const StreamSetup& setup, StreamPlan plan);
    // The buffers of the driver reloaded after a reset. The counts carry on, the tone and the
    // playback go on from where they were, and the gap of the reset is not a late switch. A WAV
    // file has one channel count and one rate: when either changes the recording keeps what it
    // has and ends. True when this ended the recording.
    bool follow(const StreamSetup& setup);
    // One buffer switch: fill the outputs of `half`, record its inputs.
    void process(int32_t half);
    void resetCounters();

    int64_t switches() const { return m_switches.load(); }
    int64_t xruns() const { return m_xruns.load(); }
    // Interleaved frames of every recorded input, as many as were recorded.
    std::vector<int32_t> recording() const;
    // The inputs and rate of the recording: those of the stream when it was prepared.
    int32_t recordedInputs() const { return m_recordInputs; }
    double recordedRate() const { return m_recordRate; }

private:
    int32_t nextOutputSample(int32_t channel, int64_t frame) const;
    void noteArrival();
    void timeSwitches();

    StreamSetup m_setup;
    StreamPlan m_plan;
    std::vector<int32_t> m_recorded; // reserved in prepare
    int32_t m_recordInputs = 0;
    double m_recordRate = 0;
    bool m_recordingOpen = false; // until follow ends it
    std::atomic<int64_t> m_recordedFrames{0};
    int64_t m_frame = 0; // output frames produced
    uint32_t m_lastArrival = 0;
    bool m_hadArrival = false;
    uint32_t m_lateAfterMs = 0;
    std::atomic<int64_t> m_switches{0};
    std::atomic<int64_t> m_xruns{0};
};

HostStream& hostStream();

// The bytes per sample of a reported sample type; 0 for types this host does not take.
int32_t bytesPerSampleOf(ASIOSampleType type);

} // namespace asiohost
