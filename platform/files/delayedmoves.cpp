// Moves and deletions at once, or recorded for the machine's next restart where the system keeps
// them (pendingmoves_value.h).

#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"
#include "platform/files/pendingmoves_value.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

using namespace registry;
using namespace pending;

bool record(const std::string& from, const std::string& to, bool replace) {
    OpenKey open;
    if (createKey(HKEY_LOCAL_MACHINE, kSessionManager, &open.key) != kSuccess)
        return files::fail(ERROR_ACCESS_DENIED);
    auto entries = readEntries(open.key);
    if (entries.isError())
        return files::fail(ERROR_INVALID_DATA);
    std::string bytes;
    for (const auto& entry : entries.value())
        bytes += entry + '\0';
    bytes += kNtPrefix + from + '\0';
    bytes += (to.empty() ? "" : (replace ? "!" : "") + std::string(kNtPrefix) + to) + '\0';
    bytes += '\0';
    if (bytes.size() > kMaxValueBytes)
        return files::fail(ERROR_NOT_ENOUGH_MEMORY);
    if (setValue(open.key, kValueName, ValueType::MultiSz, bytes.data(), std::uint32_t(bytes.size())) !=
        kSuccess)
        return files::fail(ERROR_ACCESS_DENIED);
    return true;
}

} // namespace

bool moveFileEx(const std::string& existing, const std::string& target, std::uint32_t flags) {
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
        Machine* machine = Machine::current();
        if (machine && machine->osVersion().platformId != 2)
            return files::fail(ERROR_CALL_NOT_IMPLEMENTED);
        if (existing.empty() || !files::mapPath(existing) || (!target.empty() && !files::mapPath(target)))
            return files::fail(ERROR_PATH_NOT_FOUND);
        return record(existing, target, flags & MOVEFILE_REPLACE_EXISTING);
    }
    auto from = files::mapPath(existing);
    auto to = files::mapPath(target);
    if (!from || !to)
        return false;
    return files::moveNow(*from, *to, flags);
}

bool moveFile(const std::string& existing, const std::string& target) {
    return moveFileEx(existing, target, 0);
}

} // namespace platform
