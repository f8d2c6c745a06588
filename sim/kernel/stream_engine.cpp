#include "sim/kernel/stream_engine.h"

#include "platform/kzaudio/kzring.h"
#include "sim/kernel/converter_delay.h"
#include "sim/usb/audio_formats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace sim {

using namespace kzaudio;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// One little-endian sample of `from` bytes into `to` bytes, keeping its most significant bytes.
void convertSample(const uint8_t* in, uint32_t from, uint8_t* out, uint32_t to) {
    for (uint32_t i = 0; i < to; ++i) {
        int32_t src = int32_t(from) - int32_t(to) + int32_t(i);
        out[i] = src >= 0 ? in[src] : 0;
    }
}

// Raises the count of output bytes the library is to drop, at most to the largest count; the library
// counts it down meanwhile, so the count changes in one read-modify-write.
int32_t addDiscard(std::atomic<int32_t>& count, uint32_t bytes) {
    int32_t held = count.load(relaxed);
    int32_t raised = 0;
    do {
        raised = int32_t(std::min<int64_t>(int64_t(held) + bytes, INT32_MAX));
    } while (!count.compare_exchange_weak(held, raised, relaxed));
    return raised;
}

} // namespace

void StreamEngine::setLatencyFrames(uint32_t frames) {
    std::lock_guard lock(m_mutex);
    m_latencyFrames = frames;
}

void StreamEngine::setInputSignal(InputSignal signal) {
    std::lock_guard lock(m_mutex);
    m_inputSignal = signal;
}

void StreamEngine::setGenerator(double hz, double amplitude) {
    std::lock_guard lock(m_mutex);
    m_generatorHz = hz;
    m_generatorAmplitude = std::clamp(amplitude, 0.0, 1.0);
}

void StreamEngine::setCapture(bool on) {
    std::lock_guard lock(m_mutex);
    m_capture = on;
    if (!on)
        m_captured.clear();
}

std::vector<uint8_t> StreamEngine::captured() const {
    std::lock_guard lock(m_mutex);
    return m_captured;
}

uint32_t StreamEngine::inputBacklog() const {
    std::lock_guard lock(m_mutex);
    return m_area ? m_area->input.fill.load(std::memory_order_acquire) : 0;
}

uint32_t StreamEngine::outputBacklog() const {
    std::lock_guard lock(m_mutex);
    return m_area ? m_area->output.fill.load(std::memory_order_acquire) : 0;
}

void StreamEngine::start(StreamExchangeArea* area, const StreamFormat& format) {
    std::lock_guard lock(m_mutex);
    m_area = area;
    m_format = format;
    m_outFrameBytes = format.outputChannels * subframeBytes(uint8_t(format.outputBits));
    m_inFrameBytes = format.inputChannels * subframeBytes(uint8_t(format.inputBits));
    m_startLevel = uint64_t(std::max(0, area->startLevel.load(relaxed)));
    m_pacingLeft = area->pacing.load(relaxed);
    m_discardLeft = area->discardCount.load(relaxed);
    m_sounded = m_outputGap = m_outputGapHeard = m_inputGap = false;
    m_elapsedMs = m_frames = m_inputFrames = 0;
    size_t delayFrames = size_t(m_latencyFrames) + converterDelayFrames(format.rate);
    m_delay.assign(loopbackActive() ? delayFrames * m_outFrameBytes : 0, 0);
    m_captured.clear();
}

void StreamEngine::stop() {
    std::lock_guard lock(m_mutex);
    if (m_area)
        noteStop();
    m_area = nullptr;
}

bool StreamEngine::running() const {
    std::lock_guard lock(m_mutex);
    return m_area != nullptr;
}

void StreamEngine::unplug() {
    std::lock_guard lock(m_mutex);
    if (!m_area)
        return;
    m_area->deviceState.store(kDeviceStateGone, std::memory_order_release);
    m_signal(m_area->event.load(relaxed));
    m_area = nullptr;
}

platform::StreamGlitches StreamEngine::glitches() const {
    return {m_underruns.load(relaxed), m_overruns.load(relaxed)};
}

void StreamEngine::step(uint32_t ms) {
    std::lock_guard lock(m_mutex);
    if (!m_area || ms == 0)
        return;
    m_elapsedMs += ms;
    uint64_t target = m_elapsedMs * m_format.rate / 1000;
    uint64_t first = m_frames, frames = target - m_frames;
    m_frames = target;
    playOutput(first, frames);
    produceInput(frames);
    m_area->elapsedMs.fetch_add(ms, relaxed);
    m_signal(m_area->event.load(relaxed));
}

void StreamEngine::playOutput(uint64_t first, uint64_t frames) {
    if (m_outFrameBytes == 0)
        return;
    auto want = uint32_t(frames * m_outFrameBytes);
    m_played.assign(want, 0);
    // Device frames before the start level play silence; output frame 0 plays at the start level.
    uint64_t lead = first < m_startLevel ? std::min(frames, m_startLevel - first) : 0;
    auto from = uint32_t(lead * m_outFrameBytes);
    // The library has sent something since the last step, played or dropped: its writes lower the
    // pacing counter, and what it drops lowers the discard count.
    bool librarySent = m_area->pacing.load(std::memory_order_acquire) < m_pacingLeft ||
                       m_area->discardCount.load(std::memory_order_acquire) < m_discardLeft;
    if (from < want) {
        auto& ring = m_area->output;
        uint32_t due = want - from;
        uint32_t held = ring.fill.load(std::memory_order_acquire);
        uint32_t take = std::min(due, held - held % m_outFrameBytes);
        ringRead(ring, m_played.data() + from, take);
        notePlayed(take, due, librarySent);
        if (take < due) {
            m_discardLeft = addDiscard(m_area->discardCount, due - take);
            m_area->discardFlag.store(1, relaxed);
        } else {
            m_discardLeft = m_area->discardCount.load(relaxed);
            if (m_discardLeft <= 0)
                m_area->discardFlag.store(0, relaxed);
        }
        if (m_capture)
            m_captured.insert(m_captured.end(), m_played.begin() + from, m_played.end());
    }
    m_pacingLeft = m_area->pacing.fetch_add(int32_t(want), std::memory_order_release) + int32_t(want);
    // Only what will come back is kept: the delay line never grows without a reader.
    if (loopbackActive())
        m_delay.insert(m_delay.end(), m_played.begin(), m_played.end());
}

void StreamEngine::produceInput(uint64_t frames) {
    if (m_inFrameBytes == 0)
        return;
    m_recorded.assign(size_t(frames) * m_inFrameBytes, 0);
    bool loopback = loopbackActive();
    m_outFrame.resize(m_outFrameBytes);
    for (uint64_t f = 0; f < frames; ++f) {
        uint8_t* in = m_recorded.data() + f * m_inFrameBytes;
        if (m_generatorHz > 0) {
            generatorFrame(m_inputFrames + f, in);
            continue;
        }
        if (!loopback) {
            testSignalFrame(m_inputFrames + f, in);
            continue;
        }
        // Switched to loopback mid-stream: the line fills up before anything comes back.
        if (m_delay.size() < m_outFrameBytes)
            continue;
        std::copy_n(m_delay.begin(), m_outFrameBytes, m_outFrame.begin());
        m_delay.erase(m_delay.begin(), m_delay.begin() + m_outFrameBytes);
        loopbackFrame(m_outFrame.data(), in);
    }
    m_inputFrames += frames;
    auto bytes = uint32_t(m_recorded.size());
    uint32_t held = std::min(m_area->input.fill.load(std::memory_order_acquire), kRingCapacity);
    noteRecorded(bytes <= kRingCapacity - held);
    ringWrite(m_area->input, m_recorded.data(), bytes);
}

void StreamEngine::notePlayed(uint32_t taken, uint32_t due, bool librarySent) {
    // Sound after a gap, or the library sending on into it, is heard as that gap; once.
    if (m_outputGap && !m_outputGapHeard && (taken > 0 || librarySent)) {
        m_underruns.fetch_add(1, relaxed);
        m_outputGapHeard = true;
    }
    if (taken > 0) {
        m_sounded = true;
        m_outputGap = false;
    }
    // A short step opens the next gap; before any sound the output has not begun.
    if (taken < due && m_sounded && !m_outputGap) {
        m_outputGap = true;
        m_outputGapHeard = false;
    }
}

void StreamEngine::noteRecorded(bool fitted) {
    if (!fitted) {
        m_inputGap = true;
    } else if (m_inputGap) {
        m_overruns.fetch_add(1, relaxed);
        m_inputGap = false;
    }
}

void StreamEngine::noteStop() {
    // Input lost just before the stop is heard when the library read on past it: a lost write
    // leaves the ring full.
    if (m_inputGap && m_inFrameBytes > 0 &&
        m_area->input.fill.load(std::memory_order_acquire) < kRingCapacity)
        m_overruns.fetch_add(1, relaxed);
    m_inputGap = false;
}

bool StreamEngine::loopbackActive() const {
    return m_inputSignal == InputSignal::Loopback && m_generatorHz <= 0 && m_outFrameBytes > 0 &&
           m_inFrameBytes > 0;
}

void StreamEngine::loopbackFrame(const uint8_t* outFrame, uint8_t* inFrame) const {
    uint32_t outBytes = subframeBytes(uint8_t(m_format.outputBits));
    uint32_t inBytes = subframeBytes(uint8_t(m_format.inputBits));
    for (uint32_t c = 0; c < m_format.inputChannels && c < m_format.outputChannels; ++c)
        convertSample(outFrame + c * outBytes, outBytes, inFrame + c * inBytes, inBytes);
}

void StreamEngine::testSignalFrame(uint64_t n, uint8_t* inFrame) const {
    uint32_t bytes = subframeBytes(uint8_t(m_format.inputBits));
    for (uint32_t c = 0; c < m_format.inputChannels; ++c) {
        uint64_t v = n + 1000 * c;
        for (uint32_t i = 0; i < bytes; ++i)
            inFrame[c * bytes + i] = uint8_t(v >> (8 * i));
    }
}

void StreamEngine::generatorFrame(uint64_t n, uint8_t* inFrame) const {
    uint32_t bytes = subframeBytes(uint8_t(m_format.inputBits));
    double fullScale = std::ldexp(1.0, int(8 * bytes) - 1) - 1;
    double phase =
        2 * std::numbers::pi * std::fmod(m_generatorHz * double(n), double(m_format.rate)) / m_format.rate;
    auto v = int64_t(std::lround(m_generatorAmplitude * fullScale * std::sin(phase)));
    for (uint32_t c = 0; c < m_format.inputChannels; ++c)
        for (uint32_t i = 0; i < bytes; ++i)
            inFrame[c * bytes + i] = uint8_t(uint64_t(v) >> (8 * i));
}

} // namespace sim
