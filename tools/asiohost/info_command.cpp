// asiohost info: everything a host asks a driver when it starts.

#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonoutput.h"

#include <algorithm>
#include <cstdio>

namespace asiohost {

namespace {

// Host-side bound on channels listed, so that a driver reporting nonsense cannot run us away.
constexpr int32_t kMaxListedChannels = 256;

// Info::rates holds the answers in this order, and both printers pair the two by index. A rate
// added here needs no other change, since that array takes its length from this one.
constexpr double kProbedRates[] = {22050, 32000, 44100, 48000, 88200, 96000};

// The answers of one pass over the driver, gathered by query and then printed by printJson or
// printText. The numbers start at zero and stay so where a call fails without writing them, since
// query does not check those results.
struct Info {
    std::string name;
    int32_t version = 0;
    std::string errorMessage;
    int32_t inputs = 0, outputs = 0;
    int32_t inputLatency = 0, outputLatency = 0;
    int32_t minSize = 0, maxSize = 0, preferredSize = 0, granularity = 0;
    double sampleRate = 0;
    // The raw result of canSampleRate for each probed rate, not a flag.
    ASIOError rates[std::size(kProbedRates)] = {};
    std::vector<ASIOClockSource> clocks;
    std::vector<ASIOChannelInfo> channels;
    ASIOError canInputMonitor = 0, canTimeInfo = 0, canTimeCode = 0;
};

Info query(IASIO& asio) {
    Info info;
    char text[128] = {};
    asio.getDriverName(text);
    info.name = text;
    info.version = asio.getDriverVersion();
    // Cleared so that a driver that writes no error message does not show its name as one.
    std::fill(std::begin(text), std::end(text), '\0');
    asio.getErrorMessage(text);
    info.errorMessage = text;
    asio.getChannels(&info.inputs, &info.outputs);
    asio.getLatencies(&info.inputLatency, &info.outputLatency);
    asio.getBufferSize(&info.minSize, &info.maxSize, &info.preferredSize, &info.granularity);
    asio.getSampleRate(&info.sampleRate);
    for (std::size_t i = 0; i < std::size(kProbedRates); ++i)
        info.rates[i] = asio.canSampleRate(kProbedRates[i]);

    ASIOClockSource clocks[32] = {};
    // Goes in as the room in the array and comes back as the driver's count. The clamp below keeps
    // the copy inside the array whatever comes back: 40 gives 32 entries, -1 gives none.
    int32_t count = static_cast<int32_t>(std::size(clocks));
    if (asio.getClockSources(clocks, &count) == ASE_OK)
        info.clocks.assign(clocks, clocks + std::clamp<int32_t>(count, 0, std::size(clocks)));

    // Inputs come first, then outputs, each numbered from 0. A driver that reports 2 in and 300
    // out is asked about 2 + 256 channels.
    for (ASIOBool isInput : {ASIOTrue, ASIOFalse}) {
        int32_t channels = std::clamp<int32_t>(isInput ? info.inputs : info.outputs, 0, kMaxListedChannels);
        for (int32_t k = 0; k < channels; ++k) {
            // The first two fields tell the driver which channel is meant; the rest is for it to
            // fill in.
            ASIOChannelInfo channel{k, isInput, ASIOFalse, 0, 0, {}};
            // A channel the driver refuses is left out, so the list can be shorter than the
            // channel counts, and a position in it is no channel number.
            if (asio.getChannelInfo(&channel) == ASE_OK)
                info.channels.push_back(channel);
        }
    }
    info.canInputMonitor = asio.future(kAsioCanInputMonitor, nullptr);
    info.canTimeInfo = asio.future(kAsioCanTimeInfo, nullptr);
    info.canTimeCode = asio.future(kAsioCanTimeCode, nullptr);
    return info;
}

// Names are fixed-size fields; a driver that fills all 32 bytes gets no NUL.
std::string fieldText(const char (&field)[32]) {
    // Without a NUL, find returns field + 32 and the text is the whole field, so the range never
    // runs past it.
    return std::string(field, std::find(field, field + 32, '\0'));
}

// Rounds to whole hertz: 44100 and 44099.6 both give "44100". The text listing shows the current
// rate this way, while the JSON keeps a fraction through rateJson.
std::string rateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", rate);
    return text;
}

void printJson(const Info& info) {
    // Keyed by the rate's text, as in "48000": 0. The keys stay distinct because the probed rates
    // are different whole numbers.
    Json canSampleRate = Json::object();
    for (std::size_t i = 0; i < std::size(kProbedRates); ++i)
        canSampleRate[rateText(kProbedRates[i])] = info.rates[i];
    // Made an array at once so that a driver without clock sources gives [] and not null.
    Json clocks = Json::array();
    for (const auto& clock : info.clocks)
        clocks.push_back({{"index", clock.index},
                          {"name", fieldText(clock.name)},
                          {"isCurrent", clock.isCurrentSource != ASIOFalse}});
    Json channels = Json::array();
    for (const auto& channel : info.channels)
        channels.push_back({{"index", channel.channel},
                            {"isInput", channel.isInput != ASIOFalse},
                            {"type", channel.type},
                            {"name", fieldText(channel.name)},
                            {"isActive", channel.isActive != ASIOFalse},
                            {"group", channel.channelGroup}});
    // The library makes an object of a list whose items are all pairs starting with a string,
    // which is how the nested braces become nested objects.
    writeJson({{"name", info.name},
               {"version", info.version},
               {"errorMessage", info.errorMessage},
               {"inputs", info.inputs},
               {"outputs", info.outputs},
               {"inputLatency", info.inputLatency},
               {"outputLatency", info.outputLatency},
               {"bufferSize",
                {{"min", info.minSize},
                 {"max", info.maxSize},
                 {"preferred", info.preferredSize},
                 {"granularity", info.granularity}}},
               {"sampleRate", rateJson(info.sampleRate)},
               {"canSampleRate", canSampleRate},
               {"clockSources", clocks},
               {"channels", channels},
               {"future",
                {{"canInputMonitor", info.canInputMonitor},
                 {"canTimeInfo", info.canTimeInfo},
                 {"canTimeCode", info.canTimeCode}}}});
}

void printText(const Info& info) {
    std::printf("name: %s\nversion: %d\nerror message: %s\n", info.name.c_str(), info.version,
                info.errorMessage.c_str());
    std::printf("channels: %d in, %d out\nlatencies: %d in, %d out\n", info.inputs, info.outputs,
                info.inputLatency, info.outputLatency);
    std::printf("buffer size: min %d, max %d, preferred %d, granularity %d\n", info.minSize, info.maxSize,
                info.preferredSize, info.granularity);
    std::printf("sample rate: %s\n", rateText(info.sampleRate).c_str());
    // The number is the driver's ASIOError, as in the JSON, so 0 means the rate is accepted.
    for (std::size_t i = 0; i < std::size(kProbedRates); ++i)
        std::printf("can sample rate %s: %d\n", rateText(kProbedRates[i]).c_str(), info.rates[i]);
    for (const auto& clock : info.clocks)
        std::printf("clock source %d: %s%s\n", clock.index, fieldText(clock.name).c_str(),
                    clock.isCurrentSource ? " (current)" : "");
    for (const auto& channel : info.channels)
        std::printf("%s channel %d: %s, type %d, group %d%s\n", channel.isInput ? "input" : "output",
                    channel.channel, fieldText(channel.name).c_str(), channel.type, channel.channelGroup,
                    channel.isActive ? ", active" : "");
    std::printf("future: can input monitor %d, can time info %d, can time code %d\n", info.canInputMonitor,
                info.canTimeInfo, info.canTimeCode);
}

} // namespace

int runInfo(const Args& args) {
    std::string name;
    bool json = false;
    // A --driver at the end has no name to take and falls through to the usage message. Given
    // twice, the last name counts.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--driver" && i + 1 < args.size())
            name = args[++i];
        else
            return fail(kUsage, "usage: asiohost info [--driver NAME] [--json]");
    }
    auto driver = HostDriver::open(name);
    // kNoDriver also covers a registered driver that could not be created or initialised.
    if (driver.isError())
        return fail(kNoDriver, driver.error().message());
    Info info = query(driver.value()->asio());
    json ? printJson(info) : printText(info);
    return kDone;
}

} // namespace asiohost
