#pragma once

// One streaming run of the driver with every channel active: buffers created, the host stream
// prepared with a plan, started, the main thread's messages pumped for a while, stopped. Between
// two slices of the pump the main thread hands what was recorded to the recording's sink.
//
// A run that has seen no buffer switch when its time is up waits a little longer for the first:
// without one, the driver found no device to stream with. A run whose switches have stopped by the
// end, none for as long as that wait, says how long.
//
// A reset the driver asks for arrives through asioMessage on whatever thread the driver calls from;
// the run carries it out here, on the main thread, between two slices of the pump: stop, dispose
// of the buffers, reload the driver, ask its figures again, create buffers for every channel and
// start again, for the rest of the time asked for.
//
// Threads: the program's main thread. The HostDriver belongs to the caller and outlives the session.

#include "platform/asio/asio.h"
#include "platform/base/error.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/hoststream.h"

#include <string>
#include <vector>

namespace asiohost {

struct SessionFigures {
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t bufferSize = 0;
    int32_t bits = 16;
    double sampleRate = 0;
};

class Session {
public:
    explicit Session(HostDriver& driver) : m_driver(driver) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Asks the driver for its channels, buffer size, rate and sample type.
    platform::ErrorOr<SessionFigures> query();
    // Creates the buffers and runs for `milliseconds` with the plan; every input goes to
    // `recording` when there is one (owned by the caller; it outlives the run). A failure before
    // streaming is returned. A reset that fails ends the run early with what it has, and
    // resetFailure() says why; a recording that cannot be written ends, and recordingFailure() says
    // why.
    platform::ErrorOr<void> run(StreamPlan plan, RecordingSink* recording, bool outputReady,
                                uint32_t milliseconds);

    // The figures of the driver streaming now: after the last reset, if any.
    const SessionFigures& figures() const { return m_figures; }
    // The figures after each reset carried out, in order.
    const std::vector<SessionFigures>& resets() const { return m_resets; }
    // The reset (counted from 1) at which the recording ended; 0 when it went on throughout.
    int32_t recordingEndedAtReset() const { return m_recordingEndedAt; }
    const std::string& resetFailure() const { return m_resetFailure; }
    const std::string& recordingFailure() const { return m_recordingFailure; }
    // Whether the driver made any buffer switch, the probe before the run included.
    bool streamed() const { return m_streamed; }
    // How long the switches had stopped when the time was up, in ms; 0 when they had not.
    uint32_t stalledMs() const { return m_stalledMs; }

private:
    IASIO& asio() const { return m_driver.asio(); }
    // The host's buffer infos for every channel, and the stream setup over them.
    StreamSetup describeBuffers();
    platform::ErrorOr<void> createBuffers(bool outputReady);
    platform::ErrorOr<void> start();
    // Pumps messages and carries out resets until the time is up or a reset fails.
    void streamFor(uint32_t milliseconds, bool outputReady);
    bool resetRequested() const;
    platform::ErrorOr<void> reset(bool outputReady);
    // Notes the first buffer switch after a start in the debug log, where tests and users look.
    void noteFirstSwitch();
    // Keeps pumping, for a while, until the driver streaming now has switched since its start: the
    // run's figures are that driver's, and a reset near the end (or a run shorter than the start)
    // must not report one that was stopped before it ever switched.
    void awaitFirstSwitch();
    void drainRecording();

    HostDriver& m_driver;
    SessionFigures m_figures;
    std::vector<ASIOBufferInfo> m_infos;
    bool m_buffers = false;
    int32_t m_handledRequests = 0; // reset requests seen so far
    int64_t m_switchesAtStart = 0;
    bool m_switchedSinceStart = false;
    std::vector<SessionFigures> m_resets;
    int32_t m_recordingEndedAt = 0;
    std::string m_resetFailure;
    RecordingSink* m_recording = nullptr; // the caller's; null once it fails
    std::string m_recordingFailure;
    bool m_streamed = false;
    uint32_t m_stalledMs = 0;
};

std::string asioErrorText(const char* operation, ASIOError error);

} // namespace asiohost
