// asiohost run: streams with every channel for a while and reports what happened.

#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonoutput.h"
#include "tools/asiohost/session.h"
#include "tools/asiohost/wavfile.h"

#include "platform/machine/device_streams.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace asiohost {

namespace {

// Parses the options, streams through one Session and prints a single Report as text or JSON. The
// options are checked and a playback file is read before the driver is opened, so a bad argument
// costs no driver start. The session's figures are copied while it still exists; the counters come
// afterwards from hostStream and hostEvents, which are not part of it. A reset or a recording that
// failed midway still gets its report, and only then does the exit status tell of the failure.
constexpr const char* kRunUsage =
    "usage: asiohost run [--driver NAME] [--seconds S] [--tone HZ | --play FILE.wav] "
    "[--record FILE.wav] [--output-ready] [--callback-delay-ms N] [--json]";

// Zero or an empty string stands for an option that was not given; the code below tests for these
// values instead of keeping separate flags.
struct Options {
    double seconds = 1.0;
    double toneHz = 0;
    int32_t callbackDelayMs = 0;
    bool json = false;
    bool outputReady = false;
    std::string driver;
    std::string play;
    std::string record;
};

// The figures are those of the driver streaming at the end, after the last reset.
struct Report {
    int64_t switches = 0;
    int64_t lateSwitches = 0; // gaps between switches longer than the driver's pacing allows
    uint32_t stalledMs = 0;   // the last gap, up to the end, when the switches had stopped
    int64_t glitches = 0;     // gaps the devices played or recorded: what a listener would hear
    int64_t samplePosition = 0;
    int32_t bufferSize = 0;
    double sampleRate = 0;
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    int32_t resetRequests = 0;
    int32_t resyncRequests = 0;
    int32_t latencyChanges = 0;
    std::string recording;
    int32_t recordingEndedAtReset = 0;  // counted from 1; 0 when it went on throughout
    int64_t recordingDroppedFrames = 0; // recorded, but not taken from the ring in time
    int32_t inputs = 0;
    int32_t outputs = 0;
    std::vector<SessionFigures> resets; // the figures after each reset
};

// Accepts the text only if strtod used all of it, so "5s" is refused. Empty text needs its own
// test, because there the end pointer also stands on the terminating zero. "nan" fails both
// comparisons and "inf" the upper one.
bool number(const std::string& text, double low, double high, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && *value >= low && *value <= high;
}

// A word that is unknown, lacks its value or has a value out of range ends in the final else. When
// an option is repeated, the last one counts.
bool parse(const Args& args, Options* options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // This reference stays on the option's name while ++i moves on to its value. The numeric
        // branches store their value inside the condition, hence the empty bodies; when number
        // refuses, i has already moved, but the later comparisons still see the name and the chain
        // ends in false.
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        double value = 0;
        if (arg == "--json") {
            options->json = true;
        } else if (arg == "--output-ready") {
            options->outputReady = true;
        } else if (arg == "--driver" && hasValue) {
            options->driver = args[++i];
        } else if (arg == "--seconds" && hasValue && number(args[++i], 0, 86400, &options->seconds)) {
        } else if (arg == "--tone" && hasValue && number(args[++i], 1, 100000, &options->toneHz)) {
        } else if (arg == "--callback-delay-ms" && hasValue && number(args[++i], 0, 10000, &value)) {
            // The fraction is cut off: 2.9 becomes 2 ms.
            options->callbackDelayMs = static_cast<int32_t>(value);
        } else if (arg == "--play" && hasValue) {
            options->play = args[++i];
        } else if (arg == "--record" && hasValue && !args[i + 1].empty()) {
            // An empty name is refused above, because an empty `record` means that nothing is
            // recorded.
            options->record = args[++i];
        } else {
            return false;
        }
    }
    // A tone and a file cannot share the outputs. The lowest tone accepted is 1 Hz, so 0 can only
    // mean that none was asked for.
    return options->toneHz == 0 || options->play.empty();
}

int64_t samples(const ASIOSamples& position) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // With hi 1 and lo 5 the position is 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(position.hi) << 32) | position.lo);
}

// The figures of the driver streaming at the end, read before its buffers go. After a failed
// reset there may be no driver object left to ask.
void describeEnd(const HostDriver& driver, const Session& session, Report* report) {
    const SessionFigures& figures = session.figures();
    report->inputs = figures.inputs;
    report->outputs = figures.outputs;
    report->bufferSize = figures.bufferSize;
    report->sampleRate = figures.sampleRate;
    report->resets = session.resets();
    report->recordingEndedAtReset = session.recordingEndedAtReset();
    if (!driver.loaded())
        return;
    IASIO& asio = driver.asio();
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    // The position stays 0 when the driver cannot give one.
    if (asio.getSamplePosition(&position, &stamp) == ASE_OK)
        report->samplePosition = samples(position);
    asio.getLatencies(&report->inputLatency, &report->outputLatency);
    // Asked again here, so that a rate that changed since the session's last query replaces the
    // one copied above.
    asio.getSampleRate(&report->sampleRate);
}

void printText(const Report& report) {
    std::printf("switches: %lld\nlate switches: %lld\nglitches: %lld\nsample position: %lld\n",
                static_cast<long long>(report.switches), static_cast<long long>(report.lateSwitches),
                static_cast<long long>(report.glitches), static_cast<long long>(report.samplePosition));
    if (report.stalledMs > 0)
        std::printf("stalled: no switch in the last %u ms\n", report.stalledMs);
    std::printf("inputs: %d\noutputs: %d\nbuffer size: %d\nsample rate: %.0f\n", report.inputs,
                report.outputs, report.bufferSize, report.sampleRate);
    std::printf("input latency: %d\noutput latency: %d\n", report.inputLatency, report.outputLatency);
    std::printf("reset requests: %d\nresets: %zu\n", report.resetRequests, report.resets.size());
    for (const auto& reset : report.resets)
        std::printf("reset: %d inputs, %d outputs at %.0f Hz\n", reset.inputs, reset.outputs,
                    reset.sampleRate);
    std::printf("resync requests: %d\nlatency changes: %d\n", report.resyncRequests, report.latencyChanges);
    // Everything from here on concerns the recording.
    if (report.recording.empty())
        return;
    if (report.recordingEndedAtReset > 0)
        std::printf("recording: %s (up to reset %d, after which the inputs or the rate differed)\n",
                    report.recording.c_str(), report.recordingEndedAtReset);
    else
        std::printf("recording: %s\n", report.recording.c_str());
    if (report.recordingDroppedFrames > 0)
        std::printf("recording dropped frames: %lld\n",
                    static_cast<long long>(report.recordingDroppedFrames));
}

void printJson(const Report& report) {
    // The members keep this order in the output. "resets" is only the number of resets here, while
    // the text form prints a line for each.
    Json json = {{"switches", report.switches},
                 {"lateSwitches", report.lateSwitches},
                 {"glitches", report.glitches},
                 {"samplePosition", report.samplePosition},
                 {"bufferSize", report.bufferSize},
                 {"sampleRate", rateJson(report.sampleRate)},
                 {"inputLatency", report.inputLatency},
                 {"outputLatency", report.outputLatency},
                 {"resetRequests", report.resetRequests},
                 {"resets", report.resets.size()},
                 {"resyncRequests", report.resyncRequests},
                 {"latencyChanges", report.latencyChanges}};
    // Written only when there was a stall, so a reader of the JSON must take a missing member as
    // 0. The same holds for the two optional recording members below.
    if (report.stalledMs > 0)
        json["stalledMs"] = report.stalledMs;
    if (!report.recording.empty()) {
        json["recording"] = report.recording;
        if (report.recordingEndedAtReset > 0)
            json["recordingEndedAtReset"] = report.recordingEndedAtReset;
        if (report.recordingDroppedFrames > 0)
            json["recordingDroppedFrames"] = report.recordingDroppedFrames;
    }
    json["inputs"] = report.inputs;
    json["outputs"] = report.outputs;
    writeJson(json);
}

// The glitches of every device this program has streamed, as the machine keeps them.
int64_t countGlitches() {
    // Without a machine or a list of streams the count is 0, so a missing figure does not fail the
    // run.
    platform::Machine* machine = platform::Machine::current();
    if (!machine)
        return 0;
    auto streams = platform::listDeviceStreams(*machine);
    if (streams.isError())
        return 0;
    int64_t glitches = 0;
    platform::ProcessIdentity self = platform::currentProcess();
    // The list belongs to the machine and can hold streams of other processes, which must not
    // count here.
    for (const auto& stream : streams.value())
        if (stream.process == self)
            glitches += stream.glitches.total();
    return glitches;
}

} // namespace

int runRun(const Args& args) {
    Options options;
    if (!parse(args, &options))
        return fail(kUsage, kRunUsage);
    StreamPlan plan;
    plan.toneHz = options.toneHz;
    plan.callbackDelayMs = options.callbackDelayMs;
    if (!options.play.empty()) {
        auto wav = readWav(options.play);
        if (wav.isError())
            return fail(kUsage, wav.error().message());
        // The channel count goes along because the samples are one interleaved sequence that
        // cannot be split into channels without it.
        plan.playbackChannels = wav.value().channels;
        plan.playback = std::move(wav.value().samples);
    }
    auto opened = HostDriver::open(options.driver);
    if (opened.isError())
        return fail(kNoDriver, opened.error().message());
    HostDriver& driver = *opened.value();

    Report report;
    std::string resetFailure, recordingFailure;
    bool streamed = false;
    // Declared outside the block so that the writer outlives the session, which is given only a
    // plain pointer to it.
    std::unique_ptr<WavWriter> recording;
    {
        // The block ends the session, and with it the driver's buffers, before the file is closed
        // and the report printed. The driver itself was opened outside and is still there when the
        // session's destructor needs it.
        Session session(driver);
        auto queried = session.query();
        if (queried.isError())
            return fail(kNoDriver, queried.error().message());
        // The file is made before streaming, so that a path that cannot take it costs no run.
        if (!options.record.empty()) {
            if (queried.value().inputs < 1)
                return fail(kNoDriver, "nothing to record: the driver has no inputs");
            // The header's channels, rate and sample width are settled here from the first query,
            // which is why a reset that changes the inputs or the rate ends the recording.
            auto created =
                WavWriter::create(options.record, queried.value().inputs,
                                  static_cast<int32_t>(queried.value().sampleRate), queried.value().bits);
            if (created.isError())
                return fail(kUsage, created.error().message());
            recording = created.releaseValue();
        }
        // A null recording means that none is wanted. 1.5 seconds become 1500 ms, and the longest
        // run parse allows, 86400 s, becomes 86400000 ms, which fits in 32 bits.
        auto ran = session.run(std::move(plan), recording.get(), options.outputReady,
                               static_cast<uint32_t>(options.seconds * 1000));
        // An error here comes from creating the buffers or from the first real start, so there is
        // nothing to report yet. A reset that fails later does not arrive this way but through
        // resetFailure.
        if (ran.isError())
            return fail(kNoDriver, ran.error().message());
        describeEnd(driver, session, &report);
        resetFailure = session.resetFailure();
        recordingFailure = session.recordingFailure();
        streamed = session.streamed();
        report.stalledMs = session.stalledMs();
    }
    recording.reset(); // closed before the report names it
    report.switches = hostStream().switches();
    report.lateSwitches = hostStream().lateSwitches();
    report.glitches = countGlitches();
    report.resetRequests = hostEvents().resetRequests.load();
    report.resyncRequests = hostEvents().resyncRequests.load();
    report.latencyChanges = hostEvents().latencyChanges.load();
    // Dropped frames are read only when a recording was asked for; otherwise the report keeps its
    // 0 and its empty name, and both printers leave the recording out.
    if (!options.record.empty()) {
        report.recording = options.record;
        report.recordingDroppedFrames = hostStream().droppedFrames();
    }
    if (options.json)
        printJson(report);
    else
        printText(report);
    // What streamed up to a failure is reported above; the run itself did not finish.
    if (!resetFailure.empty())
        return fail(kNoDriver, "the reset the driver asked for failed: " + resetFailure);
    // Only one failure is named, the first that applies. The reset is tested first because a
    // failed one cuts the streaming short, which could also explain the conditions tested below.
    if (!recordingFailure.empty())
        return fail(kNoDriver, "the recording ended early: " + recordingFailure);
    if (!streamed)
        return fail(kNoDriver, "no device streamed: the driver made no buffer switch");
    // The session sets quiet spells under 1000 ms to 0, so an ordinary gap before the end does not
    // fail the run.
    if (report.stalledMs > 0)
        return fail(kNoDriver, "the buffer switches stopped: none in the last " +
                                   std::to_string(report.stalledMs) + " ms of the run");
    return kDone;
}

} // namespace asiohost
