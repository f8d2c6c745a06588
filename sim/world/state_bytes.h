#pragma once

// Device-state snapshots as the machine stores them: the bytes of serialiseState in a string.

#include "sim/kernel/device_state.h"

#include <string>

namespace sim::world {

inline std::string stateBytes(const DeviceState& state) {
    auto blob = serialiseState(state);
    return std::string(blob.begin(), blob.end());
}

inline platform::ErrorOr<DeviceState> stateFromBytes(const std::string& bytes) {
    return deserialiseState(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace sim::world
