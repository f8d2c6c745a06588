#pragma once

// What the host does with the audio in each buffer switch: a tone or a file on the outputs, every
// active input recorded, the gaps between switches watched for late ones, and optionally a delay
// that plays a slow host. Samples travel as left-justified 32-bit values and are packed to the
// driver's host resolution on the way in and out.
//
// The recorded frames go through a ring to the main thread, which writes them away (recording.h)
// while the stream goes on; frames the main thread has not taken in time are dropped and counted,
// never waited for.
//
// Threads: prepare, follow and the results on the main thread before start and after stop (follow
// while no driver object streams at all); drainRecording, noteStart and endRun on the main thread
// at any time; process
// on the driver's worker thread, which allocates nothing (the ring and the frames of one switch
// are reserved in prepare and follow).

#include "platform/asio/asio.h"
#include "platform/base/error.h"
#include "tools/asiohost/recording.h"
#include "tools/asiohost/samplering.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace asiohost {

struct StreamPlan {
    double toneHz = 0;             // 0: no tone
    std::vector<int32_t> playback; // interleaved frames of playbackChannels
    int32_t playbackChannels = 0;
    bool record = false; // every input, for drainRecording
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
    // file has one channel count and one rate: when either changes the recording ends with what
    // it has. True when this ended the recording.
    bool follow(const StreamSetup& setup);
    // One buffer switch: fill the outputs of `half`, record its inputs.
    void process(int32_t half);
    // Counts from zero again and forgets what was recorded and not yet taken; between streams.
    void resetCounters();
    // A driver starts streaming now; main thread, before its start.
    void noteStart();
    struct RunEnd {
        bool late = false;    // the gap up to the end was a late switch
        uint32_t quietMs = 0; // since the driver last returned from a switch, or started
    };
    // The run's time is up, the driver still streaming: the gap since the last switch, or since the
    // start without one when the run streamed before (a reset), is a late switch too when it is
    // longer than the pacing allows. Main thread, before the stop.
    RunEnd endRun(bool streamedBefore);
    // Hands what has been recorded since the last call to `sink`.
    platform::ErrorOr<void> drainRecording(RecordingSink& sink);

    int64_t switches() const { return m_switches.load(); }
    int64_t lateSwitches() const { return m_lateSwitches.load(); }
    // Frames recorded and frames the main thread was too late to take.
    int64_t recordedFrames() const { return m_recordedFrames.load(); }
    int64_t droppedFrames() const { return m_droppedFrames.load(); }

private:
    int32_t nextOutputSample(int32_t channel, int64_t frame) const;
    void noteArrival();
    // The audio of one switch: outputs filled, inputs recorded.
    void exchange(int32_t half);
    void timeSwitches();
    void reserveRecording();
    void record(int32_t half);

    StreamSetup m_setup;
    StreamPlan m_plan;
    int32_t m_recordInputs = 0;
    double m_recordRate = 0;
    std::atomic<bool> m_recording{false}; // until follow ends it
    std::vector<int32_t> m_switchFrames;  // one switch of recorded frames, reserved
    std::vector<int32_t> m_drained;       // the main thread's copy out of the ring
    SampleRing m_ring;
    std::atomic<int64_t> m_recordedFrames{0};
    std::atomic<int64_t> m_droppedFrames{0};
    int64_t m_frame = 0;                    // output frames produced
    std::atomic<uint32_t> m_lastArrival{0}; // tick count of the last switch
    std::atomic<bool> m_hadArrival{false};  // since the last start or reset
    std::atomic<uint32_t> m_lastReturn{0};  // tick count at the end of the last switch
    std::atomic<bool> m_inSwitch{false};
    uint32_t m_startedAt = 0; // tick count of the last start
    uint32_t m_lateAfterMs = 0;
    std::atomic<int64_t> m_switches{0};
    std::atomic<int64_t> m_lateSwitches{0};
};

HostStream& hostStream();

// The bytes per sample of a reported sample type; 0 for types this host does not take.
int32_t bytesPerSampleOf(ASIOSampleType type);

} // namespace asiohost
