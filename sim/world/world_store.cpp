/*
 * Creates, edits and describes the rows that hold the machine's devices, working on their
 * serialised state. A new row gets its first state from a temporary SimDevice. An edit decodes the
 * state inside updateAttachedDevice's callback, sends each setting to applyMode, applyBlockHook or
 * a field of DeviceState, and encodes the result once at the end. A view joins the rows with the
 * removed nodes and the streams by instance number, and keeps a damaged row as an entry with a
 * problem text.
 */
#include "sim/world/world_store.h"

#include "platform/devices/devicetree.h"
#include "sim/kernel/audio_driver.h"
#include "sim/kernel/sim_device.h"
#include "sim/world/block_hooks.h"
#include "sim/world/state_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace sim::world {

using namespace platform;

namespace {

constexpr int kAsioMode = 5;

ErrorOr<uint32_t> number(const std::string& name, const std::string& text, uint32_t maximum) {
    // strtoull sets errno on overflow but does not clear it on success, so a stale value would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtoull returns 0 for it with `end` on the
    // terminator, just as for a good "0". A leading minus does too: strtoull negates in 64 bits,
    // so "-18446744073709551615" would read as 1. Text such as "12x" leaves `end` on the x.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || n > maximum)
        return Error(name + " takes a number from 0 to " + std::to_string(maximum) + ", not \"" + text +
                     "\"");
    return static_cast<uint32_t>(n);
}

ErrorOr<void> applyHook(DeviceState& state, const std::string& name, const std::string& value) {
    if (isBlockHook(name))
        return applyBlockHook(state, name, value);
    if (name == "version") {
        state.driverVersion = TRY(number(name, value, 0xFFFFFFFFu));
        return {};
    }
    if (name == "latency") {
        state.latencyFrames = TRY(number(name, value, kMaxLatencyFrames));
        return {};
    }
    if (name == "signal") {
        if (value != "loopback" && value != "test")
            return Error("signal is loopback or test, not \"" + value + "\"");
        state.inputSignal = value == "test" ? 1 : 0;
        return {};
    }
    return Error("no hook named \"" + name + "\"; the hooks are " + kHookNames + ", " + kBlockHookNames);
}

} // namespace

std::string productNames() {
    std::string names;
    for (const auto& product : productCatalogue())
        names += (names.empty() ? "" : ", ") + product.shortName;
    return names;
}

int defaultMode(const Product& product) {
    for (const auto& personality : product.personalities)
        if (personality.mode == kAsioMode)
            return kAsioMode;
    // Needs at least one personality, as front() on an empty list is undefined.
    return product.personalities.front().mode;
}

ErrorOr<AttachedDevice> attach(Machine& machine, const std::string& productName, std::optional<int> mode,
                               const std::string& block) {
    const Product* product = findProduct(productName);
    if (!product)
        return Error("no product named \"" + productName + "\"; the products are " + productNames());
    int chosen = mode.value_or(defaultMode(*product));
    const Personality* personality = findPersonality(*product, chosen);
    // Mode 0 is accepted only when it is the product's sole personality; with several, it is
    // refused even if findPersonality finds it.
    if (!personality || (chosen == 0 && product->personalities.size() > 1)) {
        std::string modes;
        for (const auto& p : product->personalities)
            modes += (modes.empty() ? "" : ", ") + std::to_string(p.mode);
        return Error(productName + " has no mode " + std::to_string(chosen) + "; its modes are " + modes);
    }
    // The state a new device leaves the factory with.
    SimDevice fresh(*product, *personality);
    // TRY returns here when the layout is refused, before attachDevice runs, so no row is left
    // behind.
    if (!block.empty())
        TRY(fresh.setBlockLayout(block));
    return attachDevice(machine, product->shortName, personality->mode, stateBytes(fresh.saveState()));
}

// The hardware mode: the device leaves and comes back in the other mode, keeping its state.
ErrorOr<void> applyMode(AttachedDevice& row, DeviceState& state, const std::string& value) {
    const Product* product = findProduct(row.product);
    uint32_t mode = TRY(number("mode", value, 255));
    if (!product || !findPersonality(*product, int(mode)) || (mode == 0 && product->personalities.size() > 1))
        return Error(row.product + " has no mode " + value);
    // Row and state each carry the mode and must agree, since World::plug refuses a row whose
    // state names another mode.
    row.mode = int32_t(mode);
    state.mode = int32_t(mode);
    // The device starts afresh in the new mode: its RAM holds nothing staged, and no update goes on.
    state.staging = {};
    state.flashHolder = {};
    return {};
}

ErrorOr<void> setHook(Machine& machine, uint32_t instance, const std::string& name,
                      const std::string& value) {
    return setHooks(machine, instance, {{name, value}});
}

ErrorOr<void> setHooks(Machine& machine, uint32_t instance, const std::vector<HookSetting>& settings) {
    // The callback can return only a bool, so its error travels out through this variable.
    std::optional<Error> failure;
    auto row = updateAttachedDevice(machine, instance, [&](AttachedDevice& row) {
        auto state = stateFromBytes(row.state);
        if (state.isError()) {
            failure = Error("device " + std::to_string(instance) + " is damaged: " + state.error().message());
            return false;
        }
        // Settings build up in the decoded copy. With version=5 and then signal=foo, the version
        // is already changed when the second is refused, but returning false leaves the row
        // unwritten, so neither takes effect.
        for (const auto& [name, value] : settings) {
            auto applied =
                name == "mode" ? applyMode(row, state.value(), value) : applyHook(state.value(), name, value);
            if (applied.isError()) {
                failure = applied.releaseError();
                return false;
            }
        }
        row.state = stateBytes(state.value());
        return true;
    });
    if (row.isError())
        return row.releaseError();
    if (failure)
        return *failure;
    return {};
}

ErrorOr<std::vector<DeviceView>> viewDevices(Machine& machine) {
    auto rows = TRY(listAttachedDevices(machine, true));
    auto removed = TRY(removedDeviceNodes(machine));
    auto streams = TRY(listDeviceStreams(machine));
    std::vector<DeviceView> views;
    for (auto& row : rows) {
        DeviceView view;
        view.nodeRemoved = std::ranges::find(removed, row.instance) != removed.end();
        if (auto s = std::ranges::find(streams, row.instance, &DeviceStream::instance); s != streams.end())
            view.stream = *s;
        // A damaged state only fills this view's problem; the other rows are still shown.
        if (auto state = stateFromBytes(row.state); state.isError())
            view.problem = state.error().message();
        else
            view.state = state.releaseValue();
        const Product* product = findProduct(row.product);
        const Personality* personality = product ? findPersonality(*product, row.mode) : nullptr;
        if (personality) {
            auto description = devices::bindingOf(describeDevice(*product, *personality), row.instance);
            view.hardwareId = description.hardwareId;
            view.driver = description.service;
            for (const auto& interface : description.interfaces)
                view.interfacePaths.push_back(
                    devices::buildInterfacePath(description.hardwareId, row.instance, interface));
        } else if (view.problem.empty()) {
            // A damage message set above is kept in preference to this one.
            view.problem = "no product " + row.product + " in mode " + std::to_string(row.mode);
        }
        // The bytes are decoded by now, and the view carries its row without them. The move comes
        // last because the code above still reads the row.
        row.state.clear();
        view.row = std::move(row);
        views.push_back(std::move(view));
    }
    return views;
}

} // namespace sim::world
