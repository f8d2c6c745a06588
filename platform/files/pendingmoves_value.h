#pragma once

// The registry value in which the system keeps the moves and deletions to be made at the next
// restart, read the same way on every system (pendingmoves.h): shared by the reader and the
// recorder of the machine's moveFileEx.
//
// Threads: any thread.

#include "platform/base/error.h"
#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace platform::pending {

inline constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const char* kValueName = "PendingFileRenameOperations";
inline constexpr const char* kNtPrefix = "\\??\\";
// The value may grow to the registry's limit; more recorded moves than this are refused.
inline constexpr std::uint32_t kMaxValueBytes = 1024 * 1024;

// Closes the key at the end of its scope.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key)
            registry::closeKey(key);
    }
    registry::Key key = nullptr;
};

// The value's strings, the empty target strings included; none when the value is absent.
ErrorOr<std::vector<std::string>> readEntries(registry::Key key);

} // namespace platform::pending
