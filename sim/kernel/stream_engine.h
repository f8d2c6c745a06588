#pragma once

// The device side of streaming over one StreamExchangeArea. Each step of n milliseconds the
// device clock advances by rate × n / 1000 frames (fractions carried), and the engine:
//  - output: runs the area's start level in frames behind the device clock, as the hardware starts
//    its output stream that much after its input stream: silence until then, whatever the ring
//    holds, and from then on output frame k plays at device frame start level + k. A ring that runs
//    short is an underrun: the missing frames play as silence, and the engine sets the discard flag
//    and adds the missing bytes to the discard count, so that the late output the library sends
//    next is dropped and the latency stays what it was. The flag is cleared once the library has
//    counted down to 0.
//  - pacing: the counter rises by the bytes the device clock consumed (played or silence), also
//    before the output starts, so an output-only host keeps writing at the device rate;
//  - input: writes the same number of frames into the input ring: the played output after the
//    hardware's own delay (converter_delay.h) and the loopback's latency (loopback, channel k from
//    output channel k, zero where there is none), or a test signal: sample of frame n in channel
//    c = (n + 1000·c) modulo 2^(8·bytes), little-endian; or, while a test has the generator on, a
//    sine tone of the generator's frequency and amplitude (fraction of full scale) in every
//    channel, as a signal source plugged into the input would give;
//  - adds n to the elapsed milliseconds and signals the area's event.
// A device without outputs always records the test signal.
//
// Glitches are what a listener would hear: a gap in the played output (the ring ran short once it
// had played) or in the recorded input (the input ring had no room, so frames were lost). A gap is
// counted once, when the stream carries on past it: output plays again, or the library sends on
// while the ring stays short (its writes lower the pacing counter, what it drops the discard
// count), as when everything it sends comes too late to play; input fits again, or the library has read past
// the loss by the time the device stops. The end of a stream, where the library has stopped sending and
// reading before it stops the device, is no gap. The counts live as long as the engine, across starts, as a
// hardware counter would.
//
// Threads: step runs on the pacing thread or a test-clock listener; start, stop and unplug run on
// request threads; glitches on any thread without the lock. One lock guards everything else. The
// area belongs to the library; the engine touches it only between start and stop/unplug.

#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/device_streams.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

struct StreamFormat {
    uint32_t rate = 0;
    uint32_t inputChannels = 0;
    uint32_t inputBits = 0;
    uint32_t outputChannels = 0;
    uint32_t outputBits = 0;
};

enum class InputSignal { Loopback, TestSignal };

class StreamEngine {
public:
    using Signal = std::function<void(uint32_t eventHandle)>;

    explicit StreamEngine(Signal signal) : m_signal(std::move(signal)) {}

    // The latency takes effect from the next start, the signal at once.
    void setLatencyFrames(uint32_t frames);
    void setInputSignal(InputSignal signal);
    // A sine tone on the input from the next step on; a frequency of 0 turns the generator off.
    void setGenerator(double hz, double amplitude);
    void setCapture(bool on);
    std::vector<uint8_t> captured() const;
    // Bytes waiting in the area's rings for the library: recorded input not yet read, output not
    // yet played. 0 while not streaming.
    uint32_t inputBacklog() const;
    uint32_t outputBacklog() const;

    void start(kzaudio::StreamExchangeArea* area, const StreamFormat& format);
    void stop();
    bool running() const;
    void step(uint32_t ms);
    // The device is gone: device state 1, the event signalled, the area no longer touched.
    void unplug();
    platform::StreamGlitches glitches() const;

private:
    void playOutput(uint64_t first, uint64_t frames);
    void produceInput(uint64_t frames);
    void notePlayed(uint32_t taken, uint32_t due, bool librarySent);
    void noteRecorded(bool fitted);
    void noteStop();
    bool loopbackActive() const;
    void loopbackFrame(const uint8_t* outFrame, uint8_t* inFrame) const;
    void testSignalFrame(uint64_t n, uint8_t* inFrame) const;
    void generatorFrame(uint64_t n, uint8_t* inFrame) const;

    Signal m_signal;
    mutable std::mutex m_mutex;
    kzaudio::StreamExchangeArea* m_area = nullptr;
    StreamFormat m_format;
    uint32_t m_outFrameBytes = 0;
    uint32_t m_inFrameBytes = 0;
    uint32_t m_latencyFrames = 0;
    InputSignal m_inputSignal = InputSignal::Loopback;
    double m_generatorHz = 0;
    double m_generatorAmplitude = 0;
    bool m_capture = false;
    uint64_t m_startLevel = 0;     // frames the output runs behind the device clock
    int32_t m_pacingLeft = 0;      // the pacing counter as the last step left it
    int32_t m_discardLeft = 0;     // and the discard count
    bool m_sounded = false;        // output has played from the ring since the start
    bool m_outputGap = false;      // output ran short and has not played again since
    bool m_outputGapHeard = false; // that gap is counted already
    bool m_inputGap = false;       // input found no room and has not fitted again since
    std::atomic<int64_t> m_underruns{0};
    std::atomic<int64_t> m_overruns{0};
    uint64_t m_elapsedMs = 0;
    uint64_t m_frames = 0;
    uint64_t m_inputFrames = 0;
    std::vector<uint8_t> m_played;   // this step's output frames
    std::vector<uint8_t> m_recorded; // this step's input frames
    std::vector<uint8_t> m_outFrame; // one frame taken off the delay line
    std::deque<uint8_t> m_delay;     // output frames on their way back to the input
    std::vector<uint8_t> m_captured;
};

} // namespace sim
