/*
 * Carries out what was recorded for a restart: file moves and deletions first, then device nodes,
 * then the shutdown request is cleared. A move that fails goes into the report and does not stop
 * the rest.
 */
#include "platform/process/restart.h"

#include "platform/base/lasterror.h"
#include "platform/files/files.h"
#include "platform/files/pendingmoves.h"
#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// One recorded move or deletion; true when done.
bool carryOut(const PendingMove& move) {
    if (!move.to.empty())
        return moveFileEx(move.from, move.to, move.replace ? MOVEFILE_REPLACE_EXISTING : 0);
    // A file that is already gone has no attributes and counts as failed.
    std::uint32_t attributes = getFileAttributes(move.from);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return removeDirectory(move.from);
    // Nothing holds files open across a restart, and the read-only attribute does not stop it.
    setFileAttributes(move.from, FILE_ATTRIBUTE_NORMAL);
    return deleteFile(move.from);
}

std::string describe(const PendingMove& move) {
    return move.to.empty() ? "delete " + move.from : "move " + move.from + " to " + move.to;
}

} // namespace

ErrorOr<RestartReport> restartMachine(Machine& machine) {
    RestartReport report;
    // Read first, because forgetShutdown below erases it.
    report.request = TRY(pendingShutdown(machine));
    for (const auto& move : TRY(pendingMoves()))
        (carryOut(move) ? report.done : report.failed).push_back(describe(move));
    // Failed moves are forgotten too, so the next restart does not try them again.
    TRY(forgetPendingMoves());
    report.nodesBack = TRY(restoreDeviceNodes(machine));
    TRY(forgetShutdown(machine));
    return report;
}

} // namespace platform
