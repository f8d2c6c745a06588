// plug, unplug, devices, device: the devices attached to the machine, which every program working
// in it sees.

#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"
#include "sim/arcus/block_fields.h"
#include "sim/arcus/block_fixtures.h"
#include "sim/kernel/request_log.h"
#include "sim/world/block_hooks.h"
#include "sim/world/world_store.h"
#include "tools/machine/commands.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

using platform::Machine;
using sim::world::DeviceView;
using Json = nlohmann::ordered_json;

namespace machine_tool {

namespace {

// Carries out the commands that attach, detach, list and inspect the machine's devices. No device
// data is kept here between calls: a command takes the current machine, lets the platform or
// sim::world functions read or change its devices, and prints what came back. Words are parsed
// strictly first, so a malformed command line is refused before a device is touched. The two
// inspecting commands share DeviceView, whose state is empty for a damaged device, so the printers
// test it before they read from it.
std::optional<long long> parseNumber(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0)
        return std::nullopt;
    return n;
}

// Accepts 1 to 4294967295. The range is checked before the cast, because 4294967296 would
// otherwise wrap to 0 and name a different device.
std::optional<uint32_t> parseInstance(const std::string& text) {
    auto n = parseNumber(text);
    if (!n || *n <= 0 || *n > 0xFFFFFFFFll)
        return std::nullopt;
    return static_cast<uint32_t>(*n);
}

// Only 1 is the test signal; any other value reads as loopback.
const char* signalName(uint32_t signal) {
    return signal == 1 ? "test" : "loopback";
}

// The ordered JSON type keeps the keys in the order they are added here. A reader should look at
// "state" first: version, latency and signal exist only when it is "ok", and problem only when it
// is "damaged".
Json json(const DeviceView& v) {
    Json out = {{"instance", v.row.instance}, {"product", v.row.product},           {"mode", v.row.mode},
                {"hardwareId", v.hardwareId}, {"interfacePaths", v.interfacePaths}, {"driver", v.driver}};
    if (v.state) {
        out["state"] = "ok";
        out["version"] = v.state->driverVersion;
        out["latency"] = v.state->latencyFrames;
        out["signal"] = signalName(v.state->inputSignal);
    } else {
        out["state"] = "damaged";
        out["problem"] = v.problem;
    }
    // Who streams the device now (null when nobody does), and the gaps heard in its last stream.
    out["streamingProcess"] = v.stream && v.stream->claimed ? Json(v.stream->process.id) : Json(nullptr);
    // The three counters are written even for a device without a stream, from a default
    // StreamGlitches, so a reader can rely on the keys. The text form leaves its glitch count out
    // in that case.
    platform::StreamGlitches glitches = v.stream ? v.stream->glitches : platform::StreamGlitches{};
    out["glitches"] = glitches.total();
    out["underruns"] = glitches.underruns;
    out["overruns"] = glitches.overruns;
    return out;
}

void printText(const DeviceView& v) {
    std::printf("%u  %s  mode %d  %s  driver %s%s", v.row.instance, v.row.product.c_str(), v.row.mode,
                v.hardwareId.c_str(), v.driver.empty() ? "(none)" : v.driver.c_str(),
                v.nodeRemoved ? "  node removed until restart" : "");
    if (v.state)
        std::printf("  version %u  latency %u  signal %s", v.state->driverVersion, v.state->latencyFrames,
                    signalName(v.state->inputSignal));
    else
        std::printf("  DAMAGED: %s", v.problem.c_str());
    if (v.stream && v.stream->claimed)
        std::printf("  streaming for process %u", v.stream->process.id);
    // Tests the stream alone, not claimed, so the count of the last stream is still shown after
    // its process has let go of the device.
    if (v.stream)
        std::printf("  glitches %lld", static_cast<long long>(v.stream->glitches.total()));
    std::printf("\n");
    for (const auto& path : v.interfacePaths)
        std::printf("    %s\n", path.c_str());
}

// The outputs as the control panel set them (attenuation in dB, mute), for the interface's mixer.
void printOutputs(const DeviceView& v) {
    // A damaged device has no state to read the outputs from, and other products print nothing
    // here.
    if (!v.state || v.state->product != "arcus12")
        return;
    const sim::PropertyValues& p = v.state->properties;
    std::printf("    outputs  volume");
    for (uint32_t volume : p.outputVolume)
        std::printf(" %u", volume);
    std::printf("  mute");
    for (uint32_t mute : p.outputMute)
        std::printf(" %u", mute);
    std::printf("\n");
}

} // namespace

// An option given as the last word, without its value, matches none of the branches that need one
// and ends in the usage message. A repeated option overwrites the earlier value.
int runPlug(const Args& args) {
    std::string product = "arcus12";
    std::string block;
    std::optional<int> mode;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--product" && i + 1 < args.size()) {
            product = args[++i];
        } else if (args[i] == "--mode" && i + 1 < args.size()) {
            auto n = parseNumber(args[++i]);
            // By now i has moved on to the value, so the message quotes the rejected word and not
            // "--mode".
            if (!n || *n < 0 || *n > 255)
                return fail("--mode takes a mode number, not \"" + args[i] + "\"");
            mode = static_cast<int>(*n);
        } else if (args[i] == "--block" && i + 1 < args.size()) {
            block = args[++i];
        } else {
            return fail(
                "usage: machine plug [--product NAME] [--mode N] [--block LAYOUT]; the products are " +
                sim::world::productNames() + "; the layouts are " + sim::blockLayoutNames());
        }
    }
    // Without --mode the optional is passed on empty. The line printed below takes product, mode
    // and number from the returned device, so it shows what was really attached.
    auto device = sim::world::attach(*Machine::current(), product, mode, block);
    if (device.isError())
        return fail(device.error().message());
    std::printf("Plugged in %s in mode %d as device %u\n", device.value().product.c_str(),
                device.value().mode, device.value().instance);
    return kDone;
}

// Without a number the last device in the list is taken. Nothing to unplug gives kAbsent, whether
// the list is empty or the number is unknown, while kFailed is left for bad arguments and errors.
int runUnplug(const Args& args) {
    if (args.size() > 1)
        return fail("usage: machine unplug [INSTANCE]");
    Machine& machine = *Machine::current();
    std::optional<uint32_t> instance;
    if (!args.empty()) {
        instance = parseInstance(args[0]);
        if (!instance)
            return fail("unplug takes a device number, not \"" + args[0] + "\"");
    } else {
        auto devices = platform::listAttachedDevices(machine, false);
        if (devices.isError())
            return fail(devices.error().message());
        if (devices.value().empty()) {
            std::fprintf(stderr, "machine: no devices are plugged in\n");
            return kAbsent;
        }
        instance = devices.value().back().instance; // the most recently plugged
    }
    auto detached = platform::detachDevice(machine, *instance);
    if (detached.isError())
        return fail(detached.error().message());
    // Two outcomes are kept apart: an error means that detaching failed, a false value that there
    // was no such device.
    if (!detached.value()) {
        std::fprintf(stderr, "machine: no device %u is plugged in\n", *instance);
        return kAbsent;
    }
    std::printf("Unplugged device %u\n", *instance);
    return kDone;
}

int runDevices(const Args& args) {
    bool asJson = args.size() == 1 && args[0] == "--json";
    if (!args.empty() && !asJson)
        return fail("usage: machine devices [--json]");
    auto views = sim::world::viewDevices(*Machine::current());
    if (views.isError())
        return fail(views.error().message());
    if (!asJson) {
        if (views.value().empty())
            std::printf("No devices are plugged in.\n");
        for (const auto& v : views.value())
            printText(v);
        return kDone;
    }
    // Made as an array explicitly, since a default Json is null: with no devices the output is
    // then [] and not null.
    Json list = Json::array();
    for (const auto& v : views.value())
        list.push_back(json(v));
    // Names and paths come from the machine's files: bytes that are not UTF-8 are replaced.
    std::printf("%s\n", list.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
    return kDone;
}

namespace {

// An empty result has two meanings, told apart by problem: text in it means the devices could not
// be read, and no text means that no device has this number. The caller therefore has to pass in
// an empty string and check it before the result.
std::optional<DeviceView> viewOf(Machine& machine, uint32_t instance, std::string& problem) {
    auto views = sim::world::viewDevices(machine);
    if (views.isError()) {
        problem = views.error().message();
        return std::nullopt;
    }
    for (auto& v : views.value())
        if (v.row.instance == instance)
            return std::move(v);
    return std::nullopt;
}

// What --log and --block print: the requests in order, or the block's values one per line.
int printState(const DeviceView& v, bool log) {
    // Both the log and the block are part of the state, so a damaged device has neither, and the
    // command fails with the reason.
    if (!v.state)
        return fail("device " + std::to_string(v.row.instance) + " is damaged: " + v.problem);
    if (log) {
        for (const auto& record : v.state->requestLog)
            std::printf("%s\n", sim::describe(record).c_str());
        return kDone;
    }
    std::printf("layout %s\n", v.state->blockLayout.c_str());
    for (const auto& field : sim::blockFields(v.state->mixer))
        std::printf("%s=%s\n", field.name.c_str(), field.value.c_str());
    return kDone;
}

} // namespace

// Settings are applied before the device is viewed, so whatever is printed already shows them. The
// whole command line is parsed before the first change, so a bad word late in it leaves the device
// as it was.
int runDevice(const Args& args) {
    constexpr const char* kUsage = "usage: machine device INSTANCE [--set NAME=VALUE]... [--log | --block]";
    if (args.empty())
        return fail(kUsage);
    auto instance = parseInstance(args[0]);
    if (!instance)
        return fail("device takes a device number, not \"" + args[0] + "\"");
    Machine& machine = *Machine::current();
    std::optional<bool> show; // true: the log, false: the block
    std::vector<sim::world::HookSetting> settings;
    // Walks in pairs of --set and its value. With "3 --set A=1 --log", i is 1 for the pair and
    // then 3, the last word, which is the only place where --log or --block is accepted.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 == args.size() && (args[i] == "--log" || args[i] == "--block")) {
            show = args[i] == "--log";
            break;
        }
        // A missing value gives npos just like a value without an equals sign, so one test refuses
        // both. The split is at the first sign: "A=b=c" sets A to "b=c".
        auto equals = i + 1 < args.size() ? args[i + 1].find('=') : std::string::npos;
        if (args[i] != "--set" || equals == std::string::npos)
            return fail(std::string(kUsage) + "; the hooks are " + sim::world::kHookNames + ", " +
                        sim::world::kBlockHookNames + "; the block fields are " + sim::kBlockFieldSyntax);
        settings.emplace_back(args[i + 1].substr(0, equals), args[i + 1].substr(equals + 1));
    }
    if (!settings.empty()) {
        // Looked up first so that an unknown number returns kAbsent with its own message, before
        // setHooks is called.
        auto found = platform::findAttachedDevice(machine, *instance, false);
        if (found.isError())
            return fail(found.error().message());
        if (!found.value()) {
            std::fprintf(stderr, "machine: no device %u is plugged in\n", *instance);
            return kAbsent;
        }
        // Every setting of the command line is one change of the device.
        if (auto set = sim::world::setHooks(machine, *instance, settings); set.isError())
            return fail(set.error().message());
    }
    std::string problem;
    auto view = viewOf(machine, *instance, problem);
    if (!problem.empty())
        return fail(problem);
    if (!view) {
        std::fprintf(stderr, "machine: no device %u is plugged in\n", *instance);
        return kAbsent;
    }
    // Tests whether an option was given, not which one: --block stores false and still has to get
    // here.
    if (show)
        return printState(*view, *show);
    printText(*view);
    printOutputs(*view);
    return kDone;
}

} // namespace machine_tool
