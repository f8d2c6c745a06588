#pragma once

// The device side of streaming over one StreamExchangeArea, without a lock, an allocation or the
// C runtime, so that the Linux stand-in (stream_engine.h, which adds the lock, the event and the
// capture around it) and the kernel driver stand-in for Windows (sim/winaudio) run the same
// device. Each step of n milliseconds the device clock advances by rate × n / 1000 frames
// (fractions carried), and the core:
//  - output: runs the area's start level in frames behind the device clock, as the hardware starts
//    its output stream that much after its input stream: silence until then, whatever the ring
//    holds, and from then on output frame k plays at device frame start level + k. A ring that runs
//    short is an underrun: the missing frames play as silence, and the core sets the discard flag
//    and adds the missing bytes to the discard count, so that the late output the library sends
//    next is dropped and the latency stays what it was. The flag is cleared once the library has
//    counted down to 0.
//  - pacing: the counter rises by the bytes the device clock consumed (played or silence), also
//    before the output starts, so an output-only host keeps writing at the device rate;
//  - input: writes the same number of frames into the input ring: the played output after the
//    hardware's own delay (converter_delay.h) and the loopback's latency (loopback, channel k from
//    output channel k, zero where there is none), or a test signal: sample of frame n in channel
//    c = (n + 1000·c) modulo 2^(8·bytes), little-endian; or, while the generator is on, a sine tone
//    of the generator's frequency and amplitude (fraction of full scale) in every channel, as a
//    signal source plugged into the input would give;
//  - adds n to the elapsed milliseconds. Signalling the area's event is the owner's.
// A device without outputs always records the test signal.
//
// Glitches are what a listener would hear: a gap in the played output (the ring ran short once it
// had played) or in the recorded input (the input ring had no room, so frames were lost). A gap is
// counted once, when the stream carries on past it: output plays again, or the library sends on
// while the ring stays short (its writes lower the pacing counter, what it drops the discard
// count), as when everything it sends comes too late to play; input fits again, or the library has
// read past the loss by the time the device stops. The end of a stream, where the library has
// stopped sending and reading before it stops the device, is no gap. The counts live as long as the
// core, across starts, as a hardware counter would.
//
// Threads: none of its own; the owner serialises every call. Memory: the area and the loopback's
// delay line are the owner's, given at the start and used until the stop.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

namespace sim {

struct StreamFormat {
    uint32_t rate = 0;
    uint32_t inputChannels = 0;
    uint32_t inputBits = 0;
    uint32_t outputChannels = 0;
    uint32_t outputBits = 0;
};

// The device's streaming format as the library set it.
inline StreamFormat streamFormatOf(const kzaudio::DeviceFormat& f) {
    return {f.sampleRate, f.inputChannels, f.inputBitDepth, f.outputChannels, f.outputBitDepth};
}

enum class InputSignal { Loopback, TestSignal };

struct GlitchCounts {
    int64_t underruns = 0;
    int64_t overruns = 0;
};

class StreamCore {
public:
    // Frames are moved in chunks of at most this many bytes a side.
    static constexpr uint32_t kChunkBytes = 4096;
    // Whether the core streams the format: known sample widths, frames that fit a chunk.
    static bool streams(const StreamFormat& format);
    // The delay line a start of the format needs with a loopback latency of `latencyFrames`.
    static uint32_t delayLineBytes(const StreamFormat& format, uint32_t latencyFrames);
    // Called with the output of each chunk from the start level on, as it plays.
    using Tap = void (*)(void* context, const uint8_t* bytes, uint32_t count);

    // The latency takes effect from the next start, the rest at once.
    void setLatencyFrames(uint32_t frames) { m_latencyFrames = frames; }
    void setInputSignal(InputSignal signal) { m_inputSignal = signal; }
    // A sine tone on the input; a frequency of 0 turns the generator off.
    void setGenerator(double hz, double amplitude);
    void setTap(Tap tap, void* context) { m_tap = tap, m_tapContext = context; }

    // False, with nothing started, when the format is not streamed or the delay line is shorter
    // than delayLineBytes asks.
    bool start(kzaudio::StreamExchangeArea* area, const StreamFormat& format, uint8_t* delayLine,
               uint32_t delayLineBytes);
    void stop();
    // The device is gone: the area is no longer touched, with no notes of a stop.
    void detach() { m_area = nullptr; }
    bool running() const { return m_area != nullptr; }
    kzaudio::StreamExchangeArea* area() const { return m_area; }
    // The output bytes a step of `ms` from now may take from the ring at most.
    uint32_t outputBytesDue(uint32_t ms) const;
    void step(uint32_t ms);
    GlitchCounts glitches() const { return m_glitches; }
    // Since the start: the input bytes written into the ring, the output bytes taken from it and
    // those the device clock consumed (played or silence), and the milliseconds stepped.
    uint64_t inputBytesRecorded() const { return m_inputFrames * m_inFrameBytes; }
    uint64_t outputBytesTaken() const { return m_outputTaken; }
    uint64_t outputBytesConsumed() const { return m_frames * m_outFrameBytes; }
    uint64_t elapsedMs() const { return m_elapsedMs; }

private:
    struct Plan {
        uint64_t lead = 0;  // frames of silence before the start level
        uint32_t take = 0;  // bytes taken from the output ring
        uint32_t taken = 0; // of which moved so far
        uint64_t done = 0;  // frames moved so far
    };
    void planOutput(uint64_t first, uint64_t frames, Plan& plan);
    void finishOutput(uint64_t frames, const Plan& plan);
    void playChunk(uint32_t frames, Plan& plan);
    void recordChunk(uint32_t frames);
    void notePlayed(uint32_t taken, uint32_t due, bool librarySent);
    void noteRecorded(bool fitted);
    bool loopbackActive() const;
    void delayPush(const uint8_t* bytes, uint32_t count);
    bool delayPop(uint8_t* frame);
    void loopbackFrame(const uint8_t* outFrame, uint8_t* inFrame) const;
    void testSignalFrame(uint64_t n, uint8_t* inFrame) const;
    void generatorFrame(uint64_t n, uint8_t* inFrame) const;

    kzaudio::StreamExchangeArea* m_area = nullptr;
    StreamFormat m_format;
    uint32_t m_outFrameBytes = 0;
    uint32_t m_inFrameBytes = 0;
    uint32_t m_chunkFrames = 0;
    uint32_t m_latencyFrames = 0;
    InputSignal m_inputSignal = InputSignal::Loopback;
    double m_generatorHz = 0;
    double m_generatorAmplitude = 0;
    Tap m_tap = nullptr;
    void* m_tapContext = nullptr;
    uint64_t m_startLevel = 0;     // frames the output runs behind the device clock
    int32_t m_pacingLeft = 0;      // the pacing counter as the last step left it
    int32_t m_discardLeft = 0;     // and the discard count
    bool m_sounded = false;        // output has played from the ring since the start
    bool m_outputGap = false;      // output ran short and has not played again since
    bool m_outputGapHeard = false; // that gap is counted already
    bool m_inputGap = false;       // input found no room and has not fitted again since
    GlitchCounts m_glitches;
    uint64_t m_elapsedMs = 0;
    uint64_t m_frames = 0;
    uint64_t m_inputFrames = 0;
    uint64_t m_outputTaken = 0;
    // Output frames on their way back to the input: a circular byte line.
    uint8_t* m_delay = nullptr;
    uint32_t m_delayCapacity = 0;
    uint32_t m_delayHead = 0;
    uint32_t m_delayHeld = 0;
    uint8_t m_outChunk[kChunkBytes];
    uint8_t m_inChunk[kChunkBytes];
    uint8_t m_loopFrame[kChunkBytes]; // one output frame off the line
};

} // namespace sim
