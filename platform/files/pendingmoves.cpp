/*
 * Moves or deletes a file at once, or records the operation in a registry value for the next
 * restart. The delay flag decides the path in moveFileEx: with it, record reads the stored list,
 * appends a pair of strings and writes the whole list back; without it, both paths are mapped and
 * moveNow does the work. pendingMoves reads the same value through readEntries and undoes the
 * encoding that record applied. The registry value is the state these functions share, so its
 * layout must stay the same in record, readEntries and pendingMoves.
 */
#include "platform/files/pendingmoves.h"

#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace platform {

namespace {

using namespace registry;

constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kValueName = "PendingFileRenameOperations";
constexpr const char* kNtPrefix = "\\??\\";
// The value may grow to the registry's limit; more recorded moves than this are refused.
constexpr std::uint32_t kMaxValueBytes = 1024 * 1024;

std::string stripPrefix(std::string path) {
    // Searching backwards from position 0 can match only at the very start. The 4 erased below is
    // the length of the prefix.
    if (path.rfind(kNtPrefix, 0) == 0)
        path.erase(0, 4);
    return path;
}

// Closes the key on whichever return path a function takes; a key that was not opened stays null
// and is skipped.
class OpenKey {
public:
    ~OpenKey() {
        if (key)
            closeKey(key);
    }
    Key key = nullptr;
};

// The value's strings, the empty target strings included; none when the value is absent.
ErrorOr<std::vector<std::string>> readEntries(Key key) {
    ValueType type = ValueType::None;
    std::uint32_t size = 0;
    // The null buffer asks for the type and size alone, so both can be checked before memory is
    // set aside.
    Status status = queryValue(key, kValueName, &type, nullptr, &size);
    if (status == kFileNotFound)
        return std::vector<std::string>();
    if (status != kSuccess)
        return Error("cannot read " + std::string(kValueName) + ": " + lastErrorText());
    if (type != ValueType::MultiSz || size > kMaxValueBytes)
        return Error(std::string(kValueName) + " is not a list of strings");
    std::string bytes(size, '\0');
    status = queryValue(key, kValueName, &type, bytes.data(), &size);
    if (status != kSuccess)
        return Error("cannot read " + std::string(kValueName) + ": " + lastErrorText());
    bytes.resize(size);
    // Strings come in pairs, and a target may be empty, so only the final terminator pair ends it.
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' && bytes[bytes.size() - 2] == '\0')
        bytes.pop_back();
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        entries.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // The trimming above also eats the empty target of a final deletion: "a", "", end is stored as
    // a\0\0\0, shrinks to a\0 and yields one entry. Adding an empty string restores the pair, so
    // callers get an even count.
    if (entries.size() % 2)
        entries.emplace_back();
    return entries;
}

bool record(const std::string& from, const std::string& to, bool replace) {
    OpenKey open;
    // Creates the key where pendingMoves only opens it, so the first recorded move does not depend
    // on the key being there.
    if (createKey(HKEY_LOCAL_MACHINE, kSessionManager, &open.key) != kSuccess)
        return files::fail(ERROR_ACCESS_DENIED);
    auto entries = readEntries(open.key);
    if (entries.isError())
        return files::fail(ERROR_INVALID_DATA);
    std::string bytes;
    for (const auto& entry : entries.value())
        bytes += entry + '\0';
    bytes += kNtPrefix + from + '\0';
    // An empty target stays a bare terminator, without prefix or "!", which is how a deletion is
    // told from a move.
    bytes += (to.empty() ? "" : (replace ? "!" : "") + std::string(kNtPrefix) + to) + '\0';
    bytes += '\0';
    // readEntries refuses a value above this limit, so writing a longer one would make the list
    // unreadable.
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
        // The mapping serves only as a check here; the Windows paths themselves are recorded. An
        // empty target is allowed and means deletion.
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
