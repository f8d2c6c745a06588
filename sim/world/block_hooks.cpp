/*
 * Applies named text settings to a device's saved state, so that its hardware block can be set up
 * or made to misbehave. applyBlockHook picks the handler by name, and each handler checks its
 * value before it writes, so a refused setting returns an error and leaves the state as it was.
 * Choose a layout before changing fields or the restart rule, because a layout overwrites both.
 */
#include "sim/world/block_hooks.h"

#include "sim/arcus/block_fields.h"
#include "sim/arcus/block_fixtures.h"
#include "sim/catalog/products.h"

namespace sim::world {

using platform::Error;
using platform::ErrorOr;

namespace {

constexpr std::string_view kFieldPrefix = "block.";

bool firmwareUpdate(const DeviceState& state) {
    const Product* product = findProduct(state.product);
    const Personality* personality = product ? findPersonality(*product, state.mode) : nullptr;
    return personality && personality->isFirmwareUpdate();
}

// A state saved before layouts were kept has none named: its block says whether it answers.
bool answersBlock(const DeviceState& state) {
    if (firmwareUpdate(state))
        return false;
    // A named layout decides alone, even if the block's sync source count is 0; the count matters
    // only when the name is empty.
    return state.blockLayout.empty() ? state.mixer.syncSourceCount != 0 : state.blockLayout != kNoLayout;
}

ErrorOr<void> useLayout(DeviceState& state, const std::string& name) {
    if (!isBlockLayoutName(name))
        return Error("no block layout \"" + name + "\"; the layouts are " + blockLayoutNames());
    if (firmwareUpdate(state))
        return Error("the firmware-update mode has no hardware block");
    const Product* product = findProduct(state.product);
    if (name == kOwnLayout && (!product || product->family != Family::Arcus))
        return Error(state.product + " has no hardware block of its own");
    state.blockLayout = name;
    // The old block and restart rule stay in the state, but answersBlock now refuses changes to
    // them until another layout is chosen.
    if (name == kNoLayout)
        return {};
    BlockLayout layout = *blockLayout(name, state.mode);
    state.mixer = layout.block;
    state.blockRestart = uint32_t(layout.restart);
    return {};
}

ErrorOr<void> useRestartRule(DeviceState& state, const std::string& value) {
    if (value == "clock")
        state.blockRestart = uint32_t(RestartRule::OnClockChange);
    else if (value == "always")
        state.blockRestart = uint32_t(RestartRule::Always);
    else if (value == "never")
        state.blockRestart = uint32_t(RestartRule::Never);
    else
        return Error("blockrestart is clock, always or never, not \"" + value + "\"");
    return {};
}

ErrorOr<void> failReads(DeviceState& state, const std::string& value) {
    uint32_t n = 0;
    // The length limit keeps std::stoul within range: "000005" gives 5, while "0000005", "-1" and
    // an empty value are refused.
    bool digits =
        !value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        n = uint32_t(std::stoul(value));
    if (!digits || n > kMaxBlockReadFailures)
        return Error("blockfail takes a number from 0 to " + std::to_string(kMaxBlockReadFailures) +
                     ", not \"" + value + "\"");
    state.blockReadFailures = n;
    return {};
}

} // namespace

bool isBlockHook(const std::string& name) {
    return name == "block" || name.starts_with(kFieldPrefix) || name == "blockrestart" ||
           name == "blockfail" || name == "log";
}

// Expects a name that isBlockHook accepts, since whatever matches no other branch is cut as a
// field name.
ErrorOr<void> applyBlockHook(DeviceState& state, const std::string& name, const std::string& value) {
    if (name == "block")
        return useLayout(state, value);
    if (name == "log") {
        if (value != "clear")
            return Error("log takes clear, not \"" + value + "\"");
        state.requestLog.clear();
        return {};
    }
    // Checked only after "block" and "log", which must also work on a device that has no block
    // yet.
    if (!answersBlock(state))
        return Error(state.product + " in mode " + std::to_string(state.mode) + " has no hardware block");
    if (name == "blockrestart")
        return useRestartRule(state, value);
    if (name == "blockfail")
        return failReads(state, value);
    // Edits a copy, so a field that setBlockField rejects leaves the device's block unchanged.
    kzaudio::HardwareBlock block = state.mixer;
    TRY(setBlockField(block, name.substr(kFieldPrefix.size()), value));
    state.mixer = block;
    return {};
}

} // namespace sim::world
