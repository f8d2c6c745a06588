// One streaming run of the driver.

#include "tools/asiohost/session.h"

#include "platform/time/time.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/messagepump.h"

#include <algorithm>

namespace asiohost {

namespace {

constexpr int32_t kMaxChannels = 256; // host-side bound, whatever the driver reports
constexpr uint32_t kProbeMs = 50;

} // namespace

std::string asioErrorText(const char* operation, ASIOError error) {
    return std::string(operation) + " failed with ASIOError " + std::to_string(error);
}

Session::~Session() {
    if (m_buffers)
        m_asio.disposeBuffers();
}

platform::ErrorOr<SessionFigures> Session::query() {
    int32_t minimum = 0, maximum = 0, granularity = 0;
    if (ASIOError error = m_asio.getChannels(&m_figures.inputs, &m_figures.outputs); error != ASE_OK)
        return platform::Error(asioErrorText("getChannels", error));
    if (ASIOError error = m_asio.getBufferSize(&minimum, &maximum, &m_figures.bufferSize, &granularity);
        error != ASE_OK)
        return platform::Error(asioErrorText("getBufferSize", error));
    m_figures.inputs = std::clamp(m_figures.inputs, 0, kMaxChannels);
    m_figures.outputs = std::clamp(m_figures.outputs, 0, kMaxChannels);
    m_asio.getSampleRate(&m_figures.sampleRate);
    ASIOChannelInfo channel{0, ASIOFalse, ASIOFalse, 0, ASIOSTInt16LSB, {}};
    if (m_figures.outputs > 0 && m_asio.getChannelInfo(&channel) == ASE_OK) {
        int32_t bytes = bytesPerSampleOf(channel.type);
        if (bytes == 0)
            return platform::Error("the driver offers sample type " + std::to_string(channel.type) +
                                   ", which this host does not take");
        m_figures.bits = bytes * 8;
    }
    return m_figures;
}

platform::ErrorOr<void> Session::run(StreamPlan plan, bool record, bool outputReady, uint32_t milliseconds) {
    m_infos.clear();
    for (int32_t k = 0; k < m_figures.inputs; ++k)
        m_infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
    for (int32_t k = 0; k < m_figures.outputs; ++k)
        m_infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
    ASIOCallbacks* callbacks = hostCallbacks(&m_asio, outputReady);
    StreamSetup setup{m_infos.data(),       m_figures.inputs,   m_figures.outputs,
                      m_figures.bufferSize, m_figures.bits / 8, m_figures.sampleRate};
    if (record)
        plan.recordFrames = int64_t(m_figures.sampleRate * milliseconds / 1000) + m_figures.bufferSize;
    hostStream().prepare(setup, std::move(plan));
    if (ASIOError error =
            m_asio.createBuffers(m_infos.data(), int32_t(m_infos.size()), m_figures.bufferSize, callbacks);
        error != ASE_OK)
        return platform::Error(asioErrorText("createBuffers", error));
    m_buffers = true;

    // Hosts in the field probe the driver with a short start and stop before the real start.
    if (m_asio.start() == ASE_OK) {
        pumpMessagesFor(kProbeMs);
        m_asio.stop();
    }
    hostStream().resetCounters();
    hostEvents().switches.store(0);
    if (ASIOError error = m_asio.start(); error != ASE_OK)
        return platform::Error(asioErrorText("start", error));
    pumpMessagesFor(milliseconds);
    m_asio.stop();
    return {};
}

} // namespace asiohost
