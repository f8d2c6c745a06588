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

// Left-justified 32-bit sample from `bytes` little-endian bytes.
int32_t unpack(const uint8_t* data, int32_t bytes) {
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i)
        value |= uint32_t(data[i]) << (8 * (4 - bytes + i));
    return static_cast<int32_t>(value);
}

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
    default:
        return 0;
    }
}

HostStream& hostStream() {
    static HostStream stream;
    return stream;
}

void HostStream::prepare(const StreamSetup& setup, StreamPlan plan) {
    m_setup = setup;
    m_plan = std::move(plan);
    m_recordInputs = setup.inputs;
    m_recordRate = setup.sampleRate;
    m_recordingOpen = m_plan.recordFrames > 0;
    m_recorded.assign(size_t(m_plan.recordFrames) * size_t(setup.inputs), 0);
    timeSwitches();
    resetCounters();
}

bool HostStream::follow(const StreamSetup& setup) {
    bool ends = m_recordingOpen && (setup.inputs != m_recordInputs || setup.sampleRate != m_recordRate);
    if (ends) {
        // No more frames fit, so process records nothing more; the reserved memory stays.
        m_plan.recordFrames = m_recordedFrames.load();
        m_recordingOpen = false;
    }
    m_setup = setup;
    timeSwitches();
    m_hadArrival = false;
    return ends;
}

void HostStream::timeSwitches() {
    double periodMs = m_setup.sampleRate > 0 ? m_setup.bufferSize * 1000.0 / m_setup.sampleRate : 0;
    // The driver's idle sleep is half a period; later than a period plus that is late.
    auto sleepMs = static_cast<uint32_t>(std::max(1.0, std::floor(std::floor(periodMs) / 2)));
    m_lateAfterMs = static_cast<uint32_t>(std::ceil(periodMs)) + sleepMs;
}

void HostStream::resetCounters() {
    m_recordedFrames.store(0);
    m_frame = 0;
    m_hadArrival = false;
    m_switches.store(0);
    m_xruns.store(0);
}

void HostStream::noteArrival() {
    uint32_t now = platform::tickCount();
    if (m_hadArrival && now - m_lastArrival > m_lateAfterMs)
        m_xruns.fetch_add(1, std::memory_order_relaxed);
    m_lastArrival = now;
    m_hadArrival = true;
}

int32_t HostStream::nextOutputSample(int32_t channel, int64_t frame) const {
    if (m_plan.impulseAtFrame >= 0)
        return channel == 0 && frame == m_plan.impulseAtFrame ? INT32_MAX : 0;
    if (m_plan.toneHz > 0) {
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

void HostStream::process(int32_t half) {
    noteArrival();
    m_switches.fetch_add(1, std::memory_order_relaxed);
    if (m_plan.callbackDelayMs > 0)
        platform::sleepMs(uint32_t(m_plan.callbackDelayMs));
    if (!m_setup.infos || (half != 0 && half != 1))
        return;
    int32_t bytes = m_setup.bytesPerSample;
    int64_t recorded = m_recordedFrames.load(std::memory_order_relaxed);
    // follow ends the recording before the input count can differ from the recording's.
    int32_t inputs = std::min(m_setup.inputs, m_recordInputs);
    for (int32_t f = 0; f < m_setup.bufferSize && recorded < m_plan.recordFrames; ++f, ++recorded) {
        for (int32_t k = 0; k < inputs; ++k) {
            auto* data = static_cast<const uint8_t*>(m_setup.infos[k].buffers[half]);
            m_recorded[size_t(recorded) * size_t(m_recordInputs) + size_t(k)] =
                data ? unpack(data + f * bytes, bytes) : 0;
        }
    }
    m_recordedFrames.store(recorded, std::memory_order_relaxed);
    for (int32_t k = 0; k < m_setup.outputs; ++k) {
        const ASIOBufferInfo& info = m_setup.infos[m_setup.inputs + k];
        auto* data = static_cast<uint8_t*>(info.buffers[half]);
        for (int32_t f = 0; data && f < m_setup.bufferSize; ++f)
            pack(nextOutputSample(info.channelNum, m_frame + f), data + f * bytes, bytes);
    }
    m_frame += m_setup.bufferSize;
}

std::vector<int32_t> HostStream::recording() const {
    auto frames = size_t(m_recordedFrames.load());
    return {m_recorded.begin(), m_recorded.begin() + long(frames * size_t(m_recordInputs))};
}

} // namespace asiohost
