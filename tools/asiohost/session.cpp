// One streaming run of the driver, resets included.

#include "tools/asiohost/session.h"

#include "platform/debuglog/debuglog.h"
#include "platform/time/time.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/messagepump.h"

#include <algorithm>
#include <cstring>

namespace asiohost {

namespace {

// Takes a driver from the first query to the final stop. query fills m_figures, the buffers are
// described from them and created, and run makes a brief trial start before the real one.
// streamFor then pumps messages in short slices, and between them notes the first switch, takes
// out recorded frames and carries out resets. A reset reloads the driver and repeats query,
// buffers and start, so m_figures always belong to the last query that succeeded.
constexpr int32_t kMaxChannels = 256; // host-side bound, whatever the driver reports
constexpr uint32_t kProbeMs = 50;
// How often the main thread looks for a reset request and takes the recording while it pumps.
constexpr uint32_t kResetPollMs = 10;
// A device streams well within this after start, however loaded the machine.
constexpr uint32_t kFirstSwitchGraceMs = 1000;

std::string describe(const SessionFigures& figures) {
    return std::to_string(figures.inputs) + " inputs, " + std::to_string(figures.outputs) + " outputs at " +
           std::to_string(static_cast<int64_t>(figures.sampleRate)) + " Hz";
}

} // namespace

std::string asioErrorText(const char* operation, ASIOError error) {
    return std::string(operation) + " failed with ASIOError " + std::to_string(error);
}

Session::~Session() {
    // Both tests are needed: reset disposes of the buffers itself and clears m_buffers, and after
    // a failed reload there may be no driver object to call.
    if (m_buffers && m_driver.loaded())
        asio().disposeBuffers();
}

platform::ErrorOr<SessionFigures> Session::query() {
    SessionFigures figures;
    int32_t minimum = 0, maximum = 0, granularity = 0;
    if (ASIOError error = asio().getChannels(&figures.inputs, &figures.outputs); error != ASE_OK)
        return platform::Error(asioErrorText("getChannels", error));
    if (ASIOError error = asio().getBufferSize(&minimum, &maximum, &figures.bufferSize, &granularity);
        error != ASE_OK)
        return platform::Error(asioErrorText("getBufferSize", error));
    // These counts size the buffer list, so they are bounded first: 300 becomes 256, and a
    // negative count becomes 0.
    figures.inputs = std::clamp(figures.inputs, 0, kMaxChannels);
    figures.outputs = std::clamp(figures.outputs, 0, kMaxChannels);
    asio().getSampleRate(&figures.sampleRate);
    // Only output 0 is asked, and its type stands for all channels: a type of 3 bytes gives 24
    // bits. Without outputs, or when the call fails, bits keeps its default.
    ASIOChannelInfo channel{0, ASIOFalse, ASIOFalse, 0, ASIOSTInt16LSB, {}};
    if (figures.outputs > 0 && asio().getChannelInfo(&channel) == ASE_OK) {
        int32_t bytes = bytesPerSampleOf(channel.type);
        if (bytes == 0)
            return platform::Error("the driver offers sample type " + std::to_string(channel.type) +
                                   ", which this host does not take");
        figures.bits = bytes * 8;
    }
    // Stored only on success; a query that fails leaves the earlier figures in place.
    m_figures = figures;
    return figures;
}

StreamSetup Session::describeBuffers() {
    // Inputs come first, then outputs. The setup returned below holds a pointer into m_infos, and
    // the driver fills in the null buffer pointers later, in createBuffers, so the list must not
    // change while the buffers are in use.
    m_infos.clear();
    for (int32_t k = 0; k < m_figures.inputs; ++k)
        m_infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
    for (int32_t k = 0; k < m_figures.outputs; ++k)
        m_infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
    return {m_infos.data(),       m_figures.inputs,   m_figures.outputs,
            m_figures.bufferSize, m_figures.bits / 8, m_figures.sampleRate};
}

platform::ErrorOr<void> Session::createBuffers(bool outputReady) {
    ASIOCallbacks* callbacks = hostCallbacks(&asio(), outputReady);
    if (ASIOError error =
            asio().createBuffers(m_infos.data(), int32_t(m_infos.size()), m_figures.bufferSize, callbacks);
        error != ASE_OK)
        return platform::Error(asioErrorText("createBuffers", error));
    // Set only on success, so that the destructor does not dispose of buffers that were never
    // made.
    m_buffers = true;
    return {};
}

platform::ErrorOr<void> Session::start() {
    // Read before the driver starts: a switch that comes before start returns would otherwise be
    // part of the base count and go unnoticed.
    m_switchesAtStart = hostStream().switches();
    m_switchedSinceStart = false;
    hostStream().noteStart();
    if (ASIOError error = asio().start(); error != ASE_OK) {
        // The driver says why in its error message.
        char text[128] = {};
        asio().getErrorMessage(text);
        // The length is bounded by the array, in case the driver's text fills it without a
        // terminating zero.
        return platform::Error(asioErrorText("start", error) + ": " +
                               std::string(text, strnlen(text, sizeof text)));
    }
    platform::outputDebugString("asiohost: started with " + describe(m_figures) + "\n");
    return {};
}

void Session::noteFirstSwitch() {
    if (m_switchedSinceStart || hostStream().switches() == m_switchesAtStart)
        return;
    // m_switchedSinceStart is cleared by each start, while m_streamed stays true through later
    // resets.
    m_switchedSinceStart = m_streamed = true;
    platform::outputDebugString("asiohost: streaming\n");
}

platform::ErrorOr<void> Session::run(StreamPlan plan, RecordingSink* recording, bool outputReady,
                                     uint32_t milliseconds) {
    // Requests counted before this run are taken as handled, so they cause no reset in it.
    m_handledRequests = hostEvents().resetRequests.load();
    m_recording = recording;
    plan.record = recording != nullptr;
    hostStream().prepare(describeBuffers(), std::move(plan));
    TRY(createBuffers(outputReady));

    // Hosts in the field probe the driver with a short start and stop before the real start.
    if (asio().start() == ASE_OK) {
        // A trial start that fails is passed over, because the real start below reports its error.
        // A switch seen here is noted in m_streamed before the counters are cleared.
        pumpMessagesFor(kProbeMs);
        asio().stop();
        m_streamed = hostStream().switches() > 0;
    }
    hostStream().resetCounters();
    hostEvents().switches.store(0);
    TRY(start());
    streamFor(milliseconds, outputReady);
    return {};
}

void Session::streamFor(uint32_t milliseconds, bool outputReady) {
    uint32_t begin = platform::tickCount();
    for (uint32_t elapsed = 0; elapsed < milliseconds; elapsed = platform::tickCount() - begin) {
        // The last slice is shortened: at 995 of 1000 ms it lasts 5 ms. Draining after each slice
        // keeps room in the ring for new frames.
        pumpMessagesFor(std::min(kResetPollMs, milliseconds - elapsed));
        noteFirstSwitch();
        drainRecording();
        if (!resetRequested())
            continue;
        if (auto reset = this->reset(outputReady); reset.isError()) {
            // No stop follows on this path, since the driver object may be gone. The frames
            // already recorded are still taken out.
            m_resetFailure = reset.error().message();
            platform::outputDebugString("asiohost: reset failed: " + m_resetFailure + "\n");
            drainRecording();
            return;
        }
    }
    // A very short run, or a reset just before the end, still gets up to 1000 ms for its first
    // switch.
    awaitFirstSwitch();
    // Quiet for as long as any device takes to stream, however loaded the machine: stopped.
    HostStream::RunEnd end = hostStream().endRun(m_streamed);
    // 400 ms of quiet count as 0, while 1500 ms are reported as 1500.
    m_stalledMs = end.quietMs >= kFirstSwitchGraceMs ? end.quietMs : 0;
    // Stopped before the last drain, so that the drain also gets the frames of the final switches.
    asio().stop();
    drainRecording();
}

void Session::awaitFirstSwitch() {
    uint32_t begin = platform::tickCount();
    while (!m_switchedSinceStart && platform::tickCount() - begin < kFirstSwitchGraceMs) {
        pumpMessagesFor(kResetPollMs);
        noteFirstSwitch();
    }
}

void Session::drainRecording() {
    if (!m_recording)
        return;
    if (auto drained = hostStream().drainRecording(*m_recording); drained.isError()) {
        // A failed write ends only the recording: the message is kept, the sink is let go, and
        // streaming continues without it.
        m_recordingFailure = drained.error().message();
        m_recording = nullptr;
    }
}

bool Session::resetRequested() const {
    return hostEvents().resetRequests.load() != m_handledRequests;
}

// The count is taken before the work begins, so a request that arrives during the reset still
// differs from it and leads to another one.
platform::ErrorOr<void> Session::reset(bool outputReady) {
    // Requests that pile up before the reset is carried out need no more than this one.
    m_handledRequests = hostEvents().resetRequests.load();
    platform::outputDebugString("asiohost: the driver asked for a reset\n");
    asio().stop();
    asio().disposeBuffers();
    m_buffers = false;
    // The callbacks must not signal a driver object that is gone.
    hostCallbacks(nullptr, false);
    TRY(m_driver.reload());
    TRY(query());
    // True means that the recording cannot go on with the new figures. This reset joins m_resets
    // only at the end, so size() + 1 is its own number: 1 for the first.
    if (hostStream().follow(describeBuffers()))
        m_recordingEndedAt = int32_t(m_resets.size()) + 1;
    TRY(createBuffers(outputReady));
    TRY(start());
    // Added only once the driver has started again, so a failed reset is not among those reported.
    m_resets.push_back(m_figures);
    return {};
}

} // namespace asiohost
