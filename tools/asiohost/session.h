#pragma once

// One streaming run of the driver with every channel active: buffers created, the host stream
// prepared with a plan, started, the main thread's messages pumped for a while, stopped.
//
// Threads: the program's main thread.

#include "platform/asio/asio.h"
#include "platform/base/error.h"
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
    explicit Session(IASIO& asio) : m_asio(asio) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Asks the driver for its channels, buffer size, rate and sample type.
    platform::ErrorOr<SessionFigures> query();
    // Creates the buffers and runs for `milliseconds` with the plan; `plan.recordFrames` is filled
    // in when `record` is set.
    platform::ErrorOr<void> run(StreamPlan plan, bool record, bool outputReady, uint32_t milliseconds);

private:
    IASIO& m_asio;
    SessionFigures m_figures;
    std::vector<ASIOBufferInfo> m_infos;
    bool m_buffers = false;
};

std::string asioErrorText(const char* operation, ASIOError error);

} // namespace asiohost
