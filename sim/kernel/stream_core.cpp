#include "sim/kernel/stream_core.h"

#include "platform/kzaudio/kzring.h"
#include "sim/kernel/converter_delay.h"

#include <algorithm>
#include <climits>

namespace sim {

using namespace kzaudio;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr double kPi = 3.14159265358979323846;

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

// The arithmetic of the tone, without the C runtime a kernel driver lacks.
// x modulo y for x >= 0, y > 0.
double positiveModulo(double x, double y) {
    return x - double(uint64_t(x / y)) * y;
}

// sin(x) for x in [0, 2π): folded onto [-π/2, π/2], then its series to the 17th power.
double sine(double x) {
    if (x > kPi)
        x -= 2 * kPi;
    if (x > kPi / 2)
        x = kPi - x;
    else if (x < -kPi / 2)
        x = -kPi - x;
    double x2 = x * x, term = x, sum = x;
    for (int n = 3; n <= 17; n += 2) {
        term *= -x2 / double((n - 1) * n);
        sum += term;
    }
    return sum;
}

int64_t roundedHalfAway(double x) {
    return x >= 0 ? int64_t(x + 0.5) : -int64_t(0.5 - x);
}

// A frame's bytes on one side; 0 without channels or for a sample width not known.
uint32_t frameBytes(uint32_t channels, uint32_t bits) {
    return channels * bytesPerSample(int(bits));
}

} // namespace

bool StreamCore::streams(const StreamFormat& format) {
    uint32_t out = frameBytes(format.outputChannels, format.outputBits);
    uint32_t in = frameBytes(format.inputChannels, format.inputBits);
    bool widths = (format.outputChannels == 0 || out > 0) && (format.inputChannels == 0 || in > 0);
    return format.rate > 0 && widths && out <= kChunkBytes && in <= kChunkBytes;
}

uint32_t StreamCore::delayLineBytes(const StreamFormat& format, uint32_t latencyFrames) {
    uint32_t out = frameBytes(format.outputChannels, format.outputBits);
    uint32_t in = frameBytes(format.inputChannels, format.inputBits);
    if (out == 0 || in == 0)
        return 0;
    // The line holds the delay, and a chunk on top while the chunk passes through it.
    uint64_t frames =
        uint64_t(latencyFrames) + converterDelayFrames(format.rate) + kChunkBytes / std::max(out, in);
    return uint32_t(std::min<uint64_t>(frames * out, UINT32_MAX));
}

void StreamCore::setGenerator(double hz, double amplitude) {
    m_generatorHz = hz;
    m_generatorAmplitude = std::clamp(amplitude, 0.0, 1.0);
}

bool StreamCore::start(StreamExchangeArea* area, const StreamFormat& format, uint8_t* delayLine,
                       uint32_t delayLineBytes) {
    if (!area || !streams(format) || delayLineBytes < StreamCore::delayLineBytes(format, m_latencyFrames))
        return false;
    m_area = area;
    m_format = format;
    m_outFrameBytes = frameBytes(format.outputChannels, format.outputBits);
    m_inFrameBytes = frameBytes(format.inputChannels, format.inputBits);
    m_chunkFrames = kChunkBytes / std::max({m_outFrameBytes, m_inFrameBytes, 1u});
    m_startLevel = uint64_t(std::max(0, area->startLevel.load(relaxed)));
    m_pacingLeft = area->pacing.load(relaxed);
    m_discardLeft = area->discardCount.load(relaxed);
    m_sounded = m_outputGap = m_outputGapHeard = m_inputGap = false;
    m_elapsedMs = m_frames = m_inputFrames = m_outputTaken = 0;
    m_delay = delayLine;
    m_delayCapacity = delayLineBytes;
    m_delayHead = 0;
    uint64_t delayFrames = uint64_t(m_latencyFrames) + converterDelayFrames(format.rate);
    m_delayHeld = loopbackActive() ? uint32_t(delayFrames * m_outFrameBytes) : 0;
    std::fill_n(m_delay, m_delayHeld, uint8_t(0));
    return true;
}

void StreamCore::stop() {
    if (!m_area)
        return;
    // Input lost just before the stop is heard when the library read on past it: a lost write
    // leaves the ring full.
    if (m_inputGap && m_inFrameBytes > 0 &&
        m_area->input.fill.load(std::memory_order_acquire) < kRingCapacity)
        ++m_glitches.overruns;
    m_inputGap = false;
    m_area = nullptr;
}

uint32_t StreamCore::outputBytesDue(uint32_t ms) const {
    if (!m_area)
        return 0;
    uint64_t target = (m_elapsedMs + ms) * m_format.rate / 1000;
    return uint32_t(std::min<uint64_t>((target - m_frames) * m_outFrameBytes, kRingCapacity));
}

void StreamCore::step(uint32_t ms) {
    if (!m_area || ms == 0)
        return;
    m_elapsedMs += ms;
    uint64_t target = m_elapsedMs * m_format.rate / 1000;
    uint64_t first = m_frames, frames = target - m_frames;
    m_frames = target;
    Plan plan;
    planOutput(first, frames, plan);
    if (m_inFrameBytes > 0) {
        uint64_t bytes = frames * m_inFrameBytes;
        uint32_t held = std::min(m_area->input.fill.load(std::memory_order_acquire), kRingCapacity);
        noteRecorded(bytes <= kRingCapacity - held);
    }
    // Output and input move a chunk at a time, the output first, so that the loopback's line never
    // holds more than its delay and a chunk.
    while (plan.done < frames) {
        auto n = uint32_t(std::min<uint64_t>(m_chunkFrames, frames - plan.done));
        playChunk(n, plan);
        recordChunk(n);
        plan.done += n;
    }
    finishOutput(frames, plan);
    m_area->elapsedMs.fetch_add(ms, relaxed);
}

void StreamCore::planOutput(uint64_t first, uint64_t frames, Plan& plan) {
    if (m_outFrameBytes == 0)
        return;
    // Device frames before the start level play silence; output frame 0 plays at the start level.
    plan.lead = first < m_startLevel ? std::min(frames, m_startLevel - first) : 0;
    if (plan.lead >= frames)
        return;
    // The library has sent something since the last step, played or dropped: its writes lower the
    // pacing counter, and what it drops lowers the discard count.
    bool librarySent = m_area->pacing.load(std::memory_order_acquire) < m_pacingLeft ||
                       m_area->discardCount.load(std::memory_order_acquire) < m_discardLeft;
    auto due = uint32_t((frames - plan.lead) * m_outFrameBytes);
    uint32_t held = m_area->output.fill.load(std::memory_order_acquire);
    plan.take = std::min(due, held - held % m_outFrameBytes);
    m_outputTaken += plan.take;
    notePlayed(plan.take, due, librarySent);
}

void StreamCore::finishOutput(uint64_t frames, const Plan& plan) {
    if (m_outFrameBytes == 0)
        return;
    auto want = uint32_t(frames * m_outFrameBytes);
    if (plan.lead < frames) {
        uint32_t due = want - uint32_t(plan.lead * m_outFrameBytes);
        if (plan.take < due) {
            m_discardLeft = addDiscard(m_area->discardCount, due - plan.take);
            m_area->discardFlag.store(1, relaxed);
        } else {
            m_discardLeft = m_area->discardCount.load(relaxed);
            if (m_discardLeft <= 0)
                m_area->discardFlag.store(0, relaxed);
        }
    }
    m_pacingLeft = m_area->pacing.fetch_add(int32_t(want), std::memory_order_release) + int32_t(want);
}

void StreamCore::playChunk(uint32_t frames, Plan& plan) {
    if (m_outFrameBytes == 0)
        return;
    uint32_t bytes = frames * m_outFrameBytes;
    std::fill_n(m_outChunk, bytes, uint8_t(0));
    uint64_t silent = plan.lead > plan.done ? std::min<uint64_t>(plan.lead - plan.done, frames) : 0;
    auto from = uint32_t(silent * m_outFrameBytes);
    uint32_t fromRing = std::min(bytes - from, plan.take - plan.taken);
    ringRead(m_area->output, m_outChunk + from, fromRing);
    plan.taken += fromRing;
    if (m_tap && from < bytes)
        m_tap(m_tapContext, m_outChunk + from, bytes - from);
    // Only what will come back is kept: the delay line never grows without a reader.
    if (loopbackActive())
        delayPush(m_outChunk, bytes);
}

void StreamCore::recordChunk(uint32_t frames) {
    if (m_inFrameBytes == 0)
        return;
    bool loopback = loopbackActive();
    for (uint32_t f = 0; f < frames; ++f) {
        uint8_t* in = m_inChunk + f * m_inFrameBytes;
        std::fill_n(in, m_inFrameBytes, uint8_t(0));
        if (m_generatorHz > 0)
            generatorFrame(m_inputFrames + f, in);
        else if (!loopback)
            testSignalFrame(m_inputFrames + f, in);
        else if (delayPop(m_loopFrame)) // switched to loopback mid-stream: silence until it fills
            loopbackFrame(m_loopFrame, in);
    }
    m_inputFrames += frames;
    ringWrite(m_area->input, m_inChunk, frames * m_inFrameBytes);
}

void StreamCore::notePlayed(uint32_t taken, uint32_t due, bool librarySent) {
    // Sound after a gap, or the library sending on into it, is heard as that gap; once.
    if (m_outputGap && !m_outputGapHeard && (taken > 0 || librarySent)) {
        ++m_glitches.underruns;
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

void StreamCore::noteRecorded(bool fitted) {
    if (!fitted) {
        m_inputGap = true;
    } else if (m_inputGap) {
        ++m_glitches.overruns;
        m_inputGap = false;
    }
}

bool StreamCore::loopbackActive() const {
    return m_inputSignal == InputSignal::Loopback && m_generatorHz <= 0 && m_outFrameBytes > 0 &&
           m_inFrameBytes > 0;
}

void StreamCore::delayPush(const uint8_t* bytes, uint32_t count) {
    // Full only if the loopback was switched on and off mid-stream; the oldest frames then go.
    for (uint32_t i = 0; i < count; ++i) {
        if (m_delayHeld == m_delayCapacity) {
            m_delayHead = (m_delayHead + 1) % m_delayCapacity;
            --m_delayHeld;
        }
        m_delay[(m_delayHead + m_delayHeld) % m_delayCapacity] = bytes[i];
        ++m_delayHeld;
    }
}

bool StreamCore::delayPop(uint8_t* frame) {
    if (m_delayHeld < m_outFrameBytes)
        return false;
    for (uint32_t i = 0; i < m_outFrameBytes; ++i)
        frame[i] = m_delay[(m_delayHead + i) % m_delayCapacity];
    m_delayHead = (m_delayHead + m_outFrameBytes) % m_delayCapacity;
    m_delayHeld -= m_outFrameBytes;
    return true;
}

void StreamCore::loopbackFrame(const uint8_t* outFrame, uint8_t* inFrame) const {
    uint32_t outBytes = bytesPerSample(int(m_format.outputBits));
    uint32_t inBytes = bytesPerSample(int(m_format.inputBits));
    for (uint32_t c = 0; c < m_format.inputChannels && c < m_format.outputChannels; ++c)
        convertSample(outFrame + c * outBytes, outBytes, inFrame + c * inBytes, inBytes);
}

void StreamCore::testSignalFrame(uint64_t n, uint8_t* inFrame) const {
    uint32_t bytes = bytesPerSample(int(m_format.inputBits));
    for (uint32_t c = 0; c < m_format.inputChannels; ++c) {
        uint64_t v = n + 1000 * c;
        for (uint32_t i = 0; i < bytes; ++i)
            inFrame[c * bytes + i] = uint8_t(v >> (8 * i));
    }
}

void StreamCore::generatorFrame(uint64_t n, uint8_t* inFrame) const {
    uint32_t bytes = bytesPerSample(int(m_format.inputBits));
    double fullScale = double(uint64_t(1) << (8 * bytes - 1)) - 1;
    double phase = 2 * kPi * positiveModulo(m_generatorHz * double(n), double(m_format.rate)) / m_format.rate;
    int64_t v = roundedHalfAway(m_generatorAmplitude * fullScale * sine(phase));
    for (uint32_t c = 0; c < m_format.inputChannels; ++c)
        for (uint32_t i = 0; i < bytes; ++i)
            inFrame[c * bytes + i] = uint8_t(uint64_t(v) >> (8 * i));
}

} // namespace sim
