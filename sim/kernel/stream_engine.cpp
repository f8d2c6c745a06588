/*
 * Runs the streaming core under one mutex, which the control calls and the steps both take. A step
 * moves the core on, copies its glitch counts into atomics and signals the area's event last, so
 * whoever the event wakes finds the step's results in place. The signal callback runs with the
 * mutex held, so it must not call back into a method that locks it.
 */
#include "sim/kernel/stream_engine.h"

namespace sim {

using namespace kzaudio;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

} // namespace

StreamEngine::StreamEngine(Signal signal) : m_signal(std::move(signal)) {
    m_core.setTap(&StreamEngine::tap, this);
}

void StreamEngine::setLatencyFrames(uint32_t frames) {
    std::lock_guard lock(m_mutex);
    m_latencyFrames = frames;
}

void StreamEngine::setInputSignal(InputSignal signal) {
    std::lock_guard lock(m_mutex);
    m_core.setInputSignal(signal);
}

void StreamEngine::setGenerator(double hz, double amplitude) {
    std::lock_guard lock(m_mutex);
    m_core.setGenerator(hz, amplitude);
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
    return m_core.running() ? m_core.area()->input.fill.load(std::memory_order_acquire) : 0;
}

uint32_t StreamEngine::outputBacklog() const {
    std::lock_guard lock(m_mutex);
    return m_core.running() ? m_core.area()->output.fill.load(std::memory_order_acquire) : 0;
}

void StreamEngine::start(StreamExchangeArea* area, const StreamFormat& format) {
    std::lock_guard lock(m_mutex);
    // The core works on the delay line through a raw pointer, and assign may move that storage, so
    // the old stream is stopped first.
    m_core.stop();
    m_core.setLatencyFrames(m_latencyFrames);
    m_delayLine.assign(StreamCore::delayLineBytes(format, m_latencyFrames), 0);
    m_captured.clear();
    m_core.start(area, format, m_delayLine.data(), uint32_t(m_delayLine.size()));
}

void StreamEngine::stop() {
    std::lock_guard lock(m_mutex);
    m_core.stop();
    publishGlitches();
}

bool StreamEngine::running() const {
    std::lock_guard lock(m_mutex);
    return m_core.running();
}

void StreamEngine::unplug() {
    std::lock_guard lock(m_mutex);
    StreamExchangeArea* area = m_core.area();
    if (!area)
        return;
    // Stored with release order before the signal, so that a reader woken by the event and loading
    // it with acquire sees the device gone.
    area->deviceState.store(kDeviceStateGone, std::memory_order_release);
    m_signal(area->event.load(relaxed));
    m_core.detach();
}

platform::StreamGlitches StreamEngine::glitches() const {
    return {m_underruns.load(relaxed), m_overruns.load(relaxed)};
}

void StreamEngine::step(uint32_t ms) {
    std::lock_guard lock(m_mutex);
    if (!m_core.running() || ms == 0)
        return;
    m_core.step(ms);
    publishGlitches();
    m_signal(m_core.area()->event.load(relaxed));
}

// Appends without locking, so it has to be reached through a core call made under m_mutex.
void StreamEngine::tap(void* self, const uint8_t* bytes, uint32_t count) {
    auto* engine = static_cast<StreamEngine*>(self);
    if (engine->m_capture)
        engine->m_captured.insert(engine->m_captured.end(), bytes, bytes + count);
}

// Needs m_mutex held to read the core; the atomics let glitches() do without it.
void StreamEngine::publishGlitches() {
    GlitchCounts counts = m_core.glitches();
    m_underruns.store(counts.underruns, relaxed);
    m_overruns.store(counts.overruns, relaxed);
}

} // namespace sim
