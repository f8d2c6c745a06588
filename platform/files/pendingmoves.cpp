// Reading and clearing the moves recorded for the next restart: the same on every system, over
// the registry's calls.

#include "platform/files/pendingmoves.h"

#include "platform/files/pendingmoves_value.h"

namespace platform {

using namespace registry;
using namespace pending;

namespace {

std::string stripPrefix(std::string path) {
    // Searching backwards from position 0 can match only at the very start. The 4 erased below is
    // the length of the prefix.
    if (path.rfind(kNtPrefix, 0) == 0)
        path.erase(0, 4);
    return path;
}

} // namespace

ErrorOr<std::vector<PendingMove>> pendingMoves() {
    OpenKey open;
    // A key that cannot be opened counts as nothing recorded, not as an error.
    if (openKey(HKEY_LOCAL_MACHINE, kSessionManager, &open.key) != kSuccess)
        return std::vector<PendingMove>();
    auto entries = TRY(readEntries(open.key));
    std::vector<PendingMove> moves;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        PendingMove move;
        move.from = stripPrefix(entries[i]);
        std::string to = entries[i + 1];
        move.replace = !to.empty() && to[0] == '!';
        move.to = stripPrefix(move.replace ? to.substr(1) : to);
        moves.push_back(std::move(move));
    }
    return moves;
}

ErrorOr<void> forgetPendingMoves() {
    OpenKey open;
    if (openKey(HKEY_LOCAL_MACHINE, kSessionManager, &open.key) != kSuccess)
        return {};
    Status status = deleteValue(open.key, kValueName);
    // A value that is already absent counts as cleared.
    if (status != kSuccess && status != kFileNotFound)
        return Error("cannot clear " + std::string(kValueName) + ": " + lastErrorText());
    return {};
}

} // namespace platform
