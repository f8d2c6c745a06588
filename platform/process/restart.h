#pragma once

// What a restart of the machine does (`machine reboot`): the moves and deletions recorded for the
// restart are carried out in order (a folder goes only if it is empty by then; one that cannot be
// done is passed over, as the system does at boot), device nodes removed while their devices stayed
// attached come back, so every program enumerates them afresh, and a recorded shutdown or restart
// request is cleared.
//
// Threads: any thread; other programs of the machine see the outcome through its registry, drive
// and devices.

#include "platform/base/error.h"
#include "platform/process/shutdown.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class Machine;

struct RestartReport {
    ShutdownRequest request = ShutdownRequest::None; // what had been asked for
    std::vector<std::string> done;                   // "deleted C:\...", "moved C:\... to C:\..."
    std::vector<std::string> failed;                 // the same, for what could not be done
    std::size_t nodesBack = 0;
};

// `machine` is the current machine.
ErrorOr<RestartReport> restartMachine(Machine& machine);

} // namespace platform
