// The host's audio in each buffer switch.

#include "tools/asiohost/hoststream.h"

#include "platform/time/time.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace asiohost {

namespace {

constexpr double kToneLevel = 0.5; // -6 dBFS
// The ring holds about ten seconds of stereo at 48 kHz, and at least a few switches of whatever
// the driver has: the main thread takes from it every ten milliseconds or so.
constexpr size_t kRingSamples = size_t(1) << 20;
// This factor decides the ring's size only when one switch holds more than 131072 samples, since 8
// times that is kRingSamples.
constexpr size_t kRingSwitches = 8;
// Whole frames only go to the sink; this many samples at most per write.
constexpr size_t kDrainSamples = size_t(1) << 16;

// Left-justified 32-bit sample from `bytes` little-endian bytes.
int32_t unpack(const uint8_t* data, int32_t bytes) {
    // The two bytes 0x34 0x12 are shifted by 16 and 24 and give 0x12340000, so the sign lands in
    // bit 31 at each width. The shifts are done unsigned.
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i)
        value |= uint32_t(data[i]) << (8 * (4 - bytes + i));
    return static_cast<int32_t>(value);
}

// The reverse of unpack: the top bytes are kept and the rest cut off without rounding. 0x12345678
// in three bytes is stored as 0x56, 0x34, 0x12.
void pack(int32_t sample, uint8_t* data, int32_t bytes) {
    auto value = static_cast<uint32_t>(sample);
    for (int32_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * (4 - bytes + i)));
}

} // namespace

int32_t bytesPerSampleOf(ASIOSampleType type) {
    // The driver's samples are little-endian whatever type it reports; only the width matters.
    switch (type) {
    case ASIOSTInt16LSB:
    case ASIOSTInt16MSB:
        return 2;
    case ASIOSTInt24LSB:
    case ASIOSTInt24MSB:
        return 3;
    case ASIOSTInt32LSB:
    case ASIOSTInt32MSB:
        return 4;
    // Floating-point types and those with fewer valid bits in a 32-bit word end here, as pack and
    // unpack handle only full-width integers.
    default:
        return 0;
    }
}

HostStream& hostStream() {
    static HostStream stream;
    return stream;
}

// The order matters: m_recording decides the size of m_switchFrames, and that size goes into the
// ring's. With 4 inputs and 512 frames a switch has 2048 samples, 8 of them 16384, so the ring
// takes kRingSamples. The counters are cleared last, on the new ring.
void HostStream::prepare(const StreamSetup& setup, StreamPlan plan) {
    m_setup = setup;
    m_plan = std::move(plan);
    m_recordInputs = setup.inputs;
    m_recordRate = setup.sampleRate;
    m_recording.store(m_plan.record && setup.inputs > 0);
    reserveRecording();
    m_ring.reset(m_recording.load() ? std::max(kRingSamples, kRingSwitches * m_switchFrames.size()) : 0);
    timeSwitches();
    resetCounters();
}

// The new setup is compared with the figures prepare kept, not with the previous setup. The ring
// is neither resized nor cleared, so frames not yet drained survive the reset, and m_frame stays,
// so the outputs go on.
bool HostStream::follow(const StreamSetup& setup) {
    bool ends = m_recording.load() && (setup.inputs != m_recordInputs || setup.sampleRate != m_recordRate);
    if (ends)
        m_recording.store(false); // what the ring holds is still drained
    m_setup = setup;
    reserveRecording();
    timeSwitches();
    m_hadArrival = false;
    return ends;
}

void HostStream::reserveRecording() {
    m_switchFrames.assign(m_recording.load() ? size_t(m_setup.bufferSize) * size_t(m_recordInputs) : 0, 0);
}

// For 512 frames at 48 kHz the period is 10.67 ms: 11 rounded up plus a sleep of 5 makes a gap
// over 16 ms late. For 64 frames it is 1.33 ms, the sleep is raised to 1 and the limit is 3 ms.
void HostStream::timeSwitches() {
    double periodMs = m_setup.sampleRate > 0 ? m_setup.bufferSize * 1000.0 / m_setup.sampleRate : 0;
    // The driver's idle sleep is half a period; later than a period plus that is late.
    auto sleepMs = static_cast<uint32_t>(std::max(1.0, std::floor(std::floor(periodMs) / 2)));
    m_lateAfterMs = static_cast<uint32_t>(std::ceil(periodMs)) + sleepMs;
}

void HostStream::resetCounters() {
    m_ring.clear();
    m_recordedFrames.store(0);
    m_droppedFrames.store(0);
    m_frame = 0;
    m_hadArrival = false;
    m_switches.store(0);
    m_lateSwitches.store(0);
}

// The first switch after a start has no gap to judge. The unsigned difference stays right when the
// tick count wraps. m_hadArrival is stored last, with release, so endRun, which loads it with
// acquire, also sees the arrival time stored before it.
void HostStream::noteArrival() {
    uint32_t now = platform::tickCount();
    if (m_hadArrival.load(std::memory_order_relaxed) &&
        now - m_lastArrival.load(std::memory_order_relaxed) > m_lateAfterMs)
        m_lateSwitches.fetch_add(1, std::memory_order_relaxed);
    m_lastArrival.store(now, std::memory_order_relaxed);
    m_inSwitch.store(true, std::memory_order_relaxed);
    m_hadArrival.store(true, std::memory_order_release);
}

void HostStream::noteStart() {
    m_startedAt = platform::tickCount();
}

HostStream::RunEnd HostStream::endRun(bool streamedBefore) {
    uint32_t now = platform::tickCount();
    bool switched = m_hadArrival.load(std::memory_order_acquire);
    // A first run without a single switch gives neither a late gap nor a quiet time.
    if (!switched && !streamedBefore)
        return {};
    RunEnd end;
    // With a limit of 16 ms, a last arrival at 1000 and the end at 1030 the gap of 30 is late; if
    // that switch returned at 1004, quietMs is 26.
    uint32_t gap = now - (switched ? m_lastArrival.load(std::memory_order_relaxed) : m_startedAt);
    if (gap > m_lateAfterMs) {
        m_lateSwitches.fetch_add(1, std::memory_order_relaxed);
        end.late = true;
    }
    // The host's own time in a switch is no silence of the driver's.
    if (!m_inSwitch.load(std::memory_order_acquire))
        end.quietMs = now - (switched ? m_lastReturn.load(std::memory_order_relaxed) : m_startedAt);
    return end;
}

// The impulse excludes the tone, and the tone excludes the playback; a channel or frame the
// playback does not have is silent.
int32_t HostStream::nextOutputSample(int32_t channel, int64_t frame) const {
    if (m_plan.impulseAtFrame >= 0)
        return channel == 0 && frame == m_plan.impulseAtFrame ? INT32_MAX : 0;
    if (m_plan.toneHz > 0) {
        // The phase comes from the absolute frame number, so the tone runs on across buffers
        // without adding up rounding errors.
        double phase = 2 * std::numbers::pi * m_plan.toneHz * double(frame) / m_setup.sampleRate;
        return static_cast<int32_t>(std::sin(phase) * kToneLevel * INT32_MAX);
    }
    if (channel < m_plan.playbackChannels && m_plan.playbackChannels > 0) {
        auto index = size_t(frame) * size_t(m_plan.playbackChannels) + size_t(channel);
        if (index < m_plan.playback.size())
            return m_plan.playback[index];
    }
    return 0;
}

// The arrival is noted before the delay, so the delay counts as the host's time inside the switch.
// m_lastReturn is stored before m_inSwitch is cleared with release, so endRun reads the return
// time of a finished switch.
void HostStream::process(int32_t half) {
    noteArrival();
    m_switches.fetch_add(1, std::memory_order_relaxed);
    if (m_plan.callbackDelayMs > 0)
        platform::sleepMs(uint32_t(m_plan.callbackDelayMs));
    exchange(half);
    m_lastReturn.store(platform::tickCount(), std::memory_order_relaxed);
    m_inSwitch.store(false, std::memory_order_release);
}

void HostStream::exchange(int32_t half) {
    // Each channel has two buffers, so another half would index past them. Such a switch is still
    // counted, but m_frame does not advance.
    if (!m_setup.infos || (half != 0 && half != 1))
        return;
    if (m_recording.load(std::memory_order_relaxed))
        record(half);
    int32_t bytes = m_setup.bytesPerSample;
    for (int32_t k = 0; k < m_setup.outputs; ++k) {
        const ASIOBufferInfo& info = m_setup.infos[m_setup.inputs + k];
        auto* data = static_cast<uint8_t*>(info.buffers[half]);
        for (int32_t f = 0; data && f < m_setup.bufferSize; ++f)
            pack(nextOutputSample(info.channelNum, m_frame + f), data + f * bytes, bytes);
    }
    // Advanced once after all the outputs, so that the channels of one switch play the same
    // frames.
    m_frame += m_setup.bufferSize;
}

void HostStream::record(int32_t half) {
    int32_t bytes = m_setup.bytesPerSample;
    // follow ends the recording before the input count can differ from the recording's.
    int32_t inputs = std::min(m_setup.inputs, m_recordInputs);
    size_t frames = m_switchFrames.size() / size_t(m_recordInputs);
    for (size_t f = 0; f < frames; ++f)
        for (int32_t k = 0; k < inputs; ++k) {
            auto* data = static_cast<const uint8_t*>(m_setup.infos[k].buffers[half]);
            m_switchFrames[f * size_t(m_recordInputs) + size_t(k)] =
                data ? unpack(data + f * bytes, bytes) : 0;
        }
    // A switch counts as recorded or as dropped in whole, in frames and not in samples.
    if (m_ring.put(m_switchFrames.data(), m_switchFrames.size()))
        m_recordedFrames.fetch_add(int64_t(frames), std::memory_order_relaxed);
    else
        m_droppedFrames.fetch_add(int64_t(frames), std::memory_order_relaxed);
}

platform::ErrorOr<void> HostStream::drainRecording(RecordingSink& sink) {
    if (m_recordInputs <= 0)
        return {};
    // Rounded down to whole frames: with 3 inputs 65536 becomes 65535 samples, which is 21845
    // frames. The check above keeps the remainder from dividing by zero.
    m_drained.resize(kDrainSamples - kDrainSamples % size_t(m_recordInputs));
    while (size_t taken = m_ring.take(m_drained.data(), m_drained.size()))
        TRY(sink.write(m_drained.data(), int64_t(taken / size_t(m_recordInputs))));
    return {};
}

} // namespace asiohost
