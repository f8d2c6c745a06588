// asiohost run: streams with every channel for a while and reports what happened.

#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonwriter.h"
#include "tools/asiohost/session.h"
#include "tools/asiohost/wavfile.h"

#include <cstdio>
#include <cstdlib>

namespace asiohost {

namespace {

constexpr const char* kRunUsage =
    "usage: asiohost run [--driver NAME] [--seconds S] [--tone HZ | --play FILE.wav] "
    "[--record FILE.wav] [--output-ready] [--callback-delay-ms N] [--json]";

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
    int64_t xruns = 0;
    int64_t samplePosition = 0;
    int32_t bufferSize = 0;
    double sampleRate = 0;
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    int32_t resetRequests = 0;
    int32_t resyncRequests = 0;
    int32_t latencyChanges = 0;
    std::string recording;
    int32_t recordingEndedAtReset = 0; // counted from 1; 0 when it went on throughout
    int32_t inputs = 0;
    int32_t outputs = 0;
    std::vector<SessionFigures> resets; // the figures after each reset
};

bool number(const std::string& text, double low, double high, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && *value >= low && *value <= high;
}

bool parse(const Args& args, Options* options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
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
            options->callbackDelayMs = static_cast<int32_t>(value);
        } else if (arg == "--play" && hasValue) {
            options->play = args[++i];
        } else if (arg == "--record" && hasValue) {
            options->record = args[++i];
        } else {
            return false;
        }
    }
    return options->toneHz == 0 || options->play.empty();
}

int64_t samples(const ASIOSamples& position) {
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
    if (asio.getSamplePosition(&position, &stamp) == ASE_OK)
        report->samplePosition = samples(position);
    asio.getLatencies(&report->inputLatency, &report->outputLatency);
    asio.getSampleRate(&report->sampleRate);
}

void printText(const Report& report) {
    std::printf("switches: %lld\nxruns: %lld\nsample position: %lld\n",
                static_cast<long long>(report.switches), static_cast<long long>(report.xruns),
                static_cast<long long>(report.samplePosition));
    std::printf("inputs: %d\noutputs: %d\nbuffer size: %d\nsample rate: %.0f\n", report.inputs,
                report.outputs, report.bufferSize, report.sampleRate);
    std::printf("input latency: %d\noutput latency: %d\n", report.inputLatency, report.outputLatency);
    std::printf("reset requests: %d\nresets: %zu\n", report.resetRequests, report.resets.size());
    for (const auto& reset : report.resets)
        std::printf("reset: %d inputs, %d outputs at %.0f Hz\n", reset.inputs, reset.outputs,
                    reset.sampleRate);
    std::printf("resync requests: %d\nlatency changes: %d\n", report.resyncRequests, report.latencyChanges);
    if (report.recording.empty())
        return;
    if (report.recordingEndedAtReset > 0)
        std::printf("recording: %s (up to reset %d, after which the inputs or the rate differed)\n",
                    report.recording.c_str(), report.recordingEndedAtReset);
    else
        std::printf("recording: %s\n", report.recording.c_str());
}

void printJson(const Report& report) {
    JsonWriter writer;
    writer.beginObject();
    writer.key("switches").value(report.switches).key("xruns").value(report.xruns);
    writer.key("samplePosition").value(report.samplePosition);
    writer.key("bufferSize").value(report.bufferSize).key("sampleRate").value(report.sampleRate);
    writer.key("inputLatency").value(report.inputLatency).key("outputLatency").value(report.outputLatency);
    writer.key("resetRequests").value(report.resetRequests);
    writer.key("resets").value(static_cast<int64_t>(report.resets.size()));
    writer.key("resyncRequests").value(report.resyncRequests);
    writer.key("latencyChanges").value(report.latencyChanges);
    if (!report.recording.empty()) {
        writer.key("recording").value(report.recording);
        if (report.recordingEndedAtReset > 0)
            writer.key("recordingEndedAtReset").value(report.recordingEndedAtReset);
    }
    writer.key("inputs").value(report.inputs).key("outputs").value(report.outputs);
    writer.endObject();
    std::printf("%s\n", writer.text().c_str());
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
        plan.playbackChannels = wav.value().channels;
        plan.playback = std::move(wav.value().samples);
    }
    auto opened = HostDriver::open(options.driver);
    if (opened.isError())
        return fail(kNoDriver, opened.error().message());
    HostDriver& driver = *opened.value();

    Report report;
    SessionFigures recordFigures;
    std::string resetFailure;
    {
        Session session(driver);
        auto queried = session.query();
        if (queried.isError())
            return fail(kNoDriver, queried.error().message());
        recordFigures = queried.value();
        auto ran = session.run(std::move(plan), !options.record.empty(), options.outputReady,
                               static_cast<uint32_t>(options.seconds * 1000));
        if (ran.isError())
            return fail(kNoDriver, ran.error().message());
        describeEnd(driver, session, &report);
        resetFailure = session.resetFailure();
    }
    report.switches = hostStream().switches();
    report.xruns = hostStream().xruns();
    report.resetRequests = hostEvents().resetRequests.load();
    report.resyncRequests = hostEvents().resyncRequests.load();
    report.latencyChanges = hostEvents().latencyChanges.load();
    if (!options.record.empty()) {
        WavData wav{hostStream().recording(), hostStream().recordedInputs(),
                    static_cast<int32_t>(hostStream().recordedRate())};
        auto written = writeWav(options.record, wav, recordFigures.bits);
        if (written.isError())
            return fail(kNoDriver, written.error().message());
        report.recording = options.record;
    }
    if (options.json)
        printJson(report);
    else
        printText(report);
    // What streamed up to the failure is reported above; the run itself did not finish.
    if (!resetFailure.empty())
        return fail(kNoDriver, "the reset the driver asked for failed: " + resetFailure);
    return kDone;
}

} // namespace asiohost
