// asiohost run: streams with every channel for a while and reports what happened.

#include "platform/time/time.h"
#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace asiohost {

namespace {

constexpr int32_t kMaxChannels = 256; // host-side bound, whatever the driver reports
constexpr uint32_t kProbeMs = 50;
constexpr uint32_t kPumpStepMs = 10;

struct Options {
    double seconds = 1.0;
    bool json = false;
    bool outputReady = false;
    std::string driver;
};

struct Report {
    int64_t switches = 0;
    int64_t samplePosition = 0;
    int32_t bufferSize = 0;
    double sampleRate = 0;
    int32_t resetRequests = 0;
    int32_t resyncRequests = 0;
    int32_t latencyChanges = 0;
};

bool parse(const Args& args, Options* options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            options->json = true;
        } else if (args[i] == "--output-ready") {
            options->outputReady = true;
        } else if (args[i] == "--driver" && i + 1 < args.size()) {
            options->driver = args[++i];
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            char* end = nullptr;
            options->seconds = std::strtod(args[++i].c_str(), &end);
            if (*end || !(options->seconds >= 0 && options->seconds <= 86400))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Keeps the thread's messages flowing while the driver streams. Until the window core is here this
// thread has no messages to pump, so it only waits.
void pumpMessagesFor(uint32_t milliseconds) {
    uint32_t begin = platform::timeGetTime();
    while (platform::timeGetTime() - begin < milliseconds)
        platform::sleepMs(kPumpStepMs);
}

int64_t samples(const ASIOSamples& position) {
    return static_cast<int64_t>((static_cast<uint64_t>(position.hi) << 32) | position.lo);
}

void print(const Report& report, bool json) {
    if (!json) {
        std::printf("switches: %lld\nsample position: %lld\nbuffer size: %d\nsample rate: %.0f\n",
                    static_cast<long long>(report.switches), static_cast<long long>(report.samplePosition),
                    report.bufferSize, report.sampleRate);
        std::printf("reset requests: %d\nresync requests: %d\nlatency changes: %d\n", report.resetRequests,
                    report.resyncRequests, report.latencyChanges);
        return;
    }
    JsonWriter writer;
    writer.beginObject();
    writer.key("switches").value(report.switches).key("samplePosition").value(report.samplePosition);
    writer.key("bufferSize").value(report.bufferSize).key("sampleRate").value(report.sampleRate);
    writer.key("resetRequests").value(report.resetRequests);
    writer.key("resyncRequests").value(report.resyncRequests);
    writer.key("latencyChanges").value(report.latencyChanges);
    writer.endObject();
    std::printf("%s\n", writer.text().c_str());
}

std::string errorText(const char* operation, ASIOError error) {
    return std::string(operation) + " failed with ASIOError " + std::to_string(error);
}

} // namespace

int runRun(const Args& args) {
    Options options;
    if (!parse(args, &options))
        return fail(kUsage, "usage: asiohost run [--driver NAME] [--seconds S] [--output-ready] [--json]");
    auto opened = HostDriver::open(options.driver);
    if (opened.isError())
        return fail(kNoDriver, opened.error().message());
    IASIO& asio = opened.value()->asio();

    int32_t inputs = 0, outputs = 0;
    int32_t minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    if (ASIOError error = asio.getChannels(&inputs, &outputs); error != ASE_OK)
        return fail(kNoDriver, errorText("getChannels", error));
    if (ASIOError error = asio.getBufferSize(&minimum, &maximum, &preferred, &granularity); error != ASE_OK)
        return fail(kNoDriver, errorText("getBufferSize", error));
    inputs = std::clamp(inputs, 0, kMaxChannels);
    outputs = std::clamp(outputs, 0, kMaxChannels);

    std::vector<ASIOBufferInfo> infos;
    for (int32_t k = 0; k < inputs; ++k)
        infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
    for (int32_t k = 0; k < outputs; ++k)
        infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
    ASIOCallbacks* callbacks = hostCallbacks(&asio, options.outputReady);
    if (ASIOError error =
            asio.createBuffers(infos.data(), static_cast<int32_t>(infos.size()), preferred, callbacks);
        error != ASE_OK)
        return fail(kNoDriver, errorText("createBuffers", error));

    // Hosts in the field probe the driver with a short start and stop before the real start.
    if (asio.start() == ASE_OK) {
        platform::sleepMs(kProbeMs);
        asio.stop();
    }
    hostEvents().switches.store(0);
    if (ASIOError error = asio.start(); error != ASE_OK) {
        asio.disposeBuffers();
        return fail(kNoDriver, errorText("start", error));
    }
    pumpMessagesFor(static_cast<uint32_t>(options.seconds * 1000));
    asio.stop();

    Report report;
    report.switches = hostEvents().switches.load();
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    if (asio.getSamplePosition(&position, &stamp) == ASE_OK)
        report.samplePosition = samples(position);
    asio.disposeBuffers();
    report.bufferSize = preferred;
    asio.getSampleRate(&report.sampleRate);
    report.resetRequests = hostEvents().resetRequests.load();
    report.resyncRequests = hostEvents().resyncRequests.load();
    report.latencyChanges = hostEvents().latencyChanges.load();
    print(report, options.json);
    return kDone;
}

} // namespace asiohost
