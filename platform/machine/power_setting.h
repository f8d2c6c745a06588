#pragma once

// The machine's system power state, shared by every program working in the machine: `machine
// power sleep|wake` changes it, and each program's device watcher moves its own devices' power to
// match (sim/world/world_link.h).
//
// Threads: any thread; each call is one statement on the machine's database.

#include "platform/base/error.h"

namespace platform {

class Machine;

enum class MachinePower {
    Working,
    Sleeping,
};

// Working unless set otherwise.
ErrorOr<MachinePower> machinePower(Machine&);
ErrorOr<void> setMachinePower(Machine&, MachinePower);

} // namespace platform
