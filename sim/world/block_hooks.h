#pragma once

// The hardware-block settings `machine device N --set` changes on a device kept in the machine:
//
//   block=NAME               the block's layout (block_fixtures.h), values as the layout starts them
//   block.FIELD=VALUE        a value changed on the device itself (block_fields.h), e.g. out.0.1=-1200
//   blockrestart=clock|always|never   when the device answers a write with the restart-required byte
//   blockfail=N              the next N hardware-block reads fail
//   log=clear                forget the requests received so far (numbering goes on)
//
// Threads: any; they change a DeviceState the caller holds.

#include "platform/base/error.h"
#include "sim/kernel/device_state.h"

#include <string>

namespace sim::world {

inline constexpr const char* kBlockHookNames =
    "block=LAYOUT, block.FIELD=VALUE, blockrestart=clock|always|never, blockfail=N, log=clear";

bool isBlockHook(const std::string& name);
// An error that says what is wrong for a name isBlockHook accepts; the state is unchanged then.
platform::ErrorOr<void> applyBlockHook(DeviceState& state, const std::string& name, const std::string& value);

} // namespace sim::world
