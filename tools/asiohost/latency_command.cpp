// asiohost latency: one impulse out on output 1, looked for on input 1 through the device's loopback.

#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonoutput.h"
#include "tools/asiohost/recording.h"
#include "tools/asiohost/session.h"

#include <cstdio>
#include <cstdlib>

namespace asiohost {

namespace {

constexpr const char* kLatencyUsage = "usage: asiohost latency [--driver NAME] [--json]";
// Sent once the stream has settled; found when input 1 crosses half scale.
constexpr int64_t kImpulseAfterBuffers = 8;
// 1073741823, compared on both sides of zero so that a loopback that inverts the signal is found
// too.
constexpr int32_t kThreshold = INT32_MAX / 2;
constexpr uint32_t kListenMs = 1500;

struct Result {
    int64_t measuredFrames = -1; // -1: the impulse did not come back
    int32_t reportedFrames = 0;
    int32_t bufferSize = 0;
    double sampleRate = 0;
};

// Gives the frame of the first crossing, or -1. The samples are interleaved, so stepping by the
// input count looks at input 1 alone: with 2 inputs, a hit at index 10 is frame 5. The test on
// inputs keeps the step from being zero, which would never end the loop.
int64_t findImpulse(const std::vector<int32_t>& recording, int32_t inputs) {
    for (size_t i = 0; inputs > 0 && i < recording.size(); i += size_t(inputs))
        if (recording[i] >= kThreshold || recording[i] <= -kThreshold)
            return int64_t(i / size_t(inputs));
    return -1;
}

void print(const Result& result, bool json) {
    if (!json) {
        std::printf("measured frames: %lld\nreported frames: %d\nbuffer size: %d\nsample rate: %.0f\n",
                    static_cast<long long>(result.measuredFrames), result.reportedFrames, result.bufferSize,
                    result.sampleRate);
        return;
    }
    writeJson({{"measuredFrames", result.measuredFrames},
               {"reportedFrames", result.reportedFrames},
               {"bufferSize", result.bufferSize},
               {"sampleRate", rateJson(result.sampleRate)}});
}

} // namespace

int runLatency(const Args& args) {
    bool json = false;
    std::string driver;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--driver" && i + 1 < args.size())
            driver = args[++i];
        else
            return fail(kUsage, kLatencyUsage);
    }
    auto opened = HostDriver::open(driver);
    if (opened.isError())
        return fail(kNoDriver, opened.error().message());
    HostDriver& host = *opened.value();

    Result result;
    // Declared after opened, so it is destroyed before the driver is released.
    Session session(host);
    auto queried = session.query();
    if (queried.isError())
        return fail(kNoDriver, queried.error().message());
    SessionFigures figures = queried.value();
    if (figures.inputs < 1 || figures.outputs < 1)
        return fail(kNoDriver, "the driver needs an input and an output for a loopback measurement");
    StreamPlan plan;
    // Counted in output frames from the start of the stream: with buffers of 512 frames the
    // impulse is frame 4096. Kept in a local because plan is moved into the run.
    int64_t sentAt = kImpulseAfterBuffers * figures.bufferSize;
    plan.impulseAtFrame = sentAt;
    MemoryRecording recording(figures.inputs);
    if (auto ran = session.run(std::move(plan), &recording, false, kListenMs); ran.isError())
        return fail(kNoDriver, ran.error().message());
    // Checked before the search, so that a stream that never ran is not reported as a lost
    // impulse.
    if (!session.streamed())
        return fail(kNoDriver, "no device streamed: the driver made no buffer switch");
    // The impulse and its echo must have travelled through one device.
    if (!session.resets().empty() || !session.resetFailure().empty())
        return fail(kNoDriver, "the device changed during the measurement; measure again");
    int64_t found = findImpulse(recording.samples(), recording.channels());
    // A crossing before the impulse was sent cannot be its echo, so it leaves -1, as finding
    // nothing does. Sent at 4096 and found at 5300 gives 1204 frames.
    if (found >= sentAt)
        result.measuredFrames = found - sentAt;
    int32_t input = 0, output = 0;
    // The driver object exists here: a failed reload, which leaves none, has already returned
    // above.
    host.asio().getLatencies(&input, &output);
    result.reportedFrames = input + output;
    result.bufferSize = figures.bufferSize;
    result.sampleRate = figures.sampleRate;
    print(result, json);
    // A lost impulse is still printed, as -1 frames, but the exit status then tells a script that
    // nothing was measured.
    return result.measuredFrames >= 0 ? kDone : kNoDriver;
}

} // namespace asiohost
