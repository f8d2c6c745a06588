#pragma once

// Moves and deletions recorded for the machine's next restart (moveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT), kept where the system keeps them: the value
// PendingFileRenameOperations of HKLM\SYSTEM\CurrentControlSet\Control\Session Manager, pairs of
// "\??\<path>" and the target ("" to delete, "!\??\<path>" to replace).
//
// Threads: any thread.

#include "platform/base/error.h"

#include <string>
#include <vector>

namespace platform {

struct PendingMove {
    std::string from; // Windows paths
    std::string to;   // empty: delete `from`
    bool replace = false;
};

// Oldest first; none when nothing is recorded.
ErrorOr<std::vector<PendingMove>> pendingMoves();
ErrorOr<void> forgetPendingMoves();

} // namespace platform
