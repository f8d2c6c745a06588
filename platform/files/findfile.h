#pragma once

// Listing a folder of the machine, in the calling shape of FindFirstFileA and FindNextFileA: a
// pattern whose last component may hold the wildcards * and ?, matched without regard to letter
// case. Entries come in name order, "." and ".." never.
//
// Threads: any thread; one search handle is used by one thread at a time.

#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

struct FindData {
    std::uint32_t attributes = 0; // as getFileAttributes gives them
    std::uint64_t size = 0;
    std::string fileName; // the name alone
};

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when
// the folder does not exist.
Handle findFirstFile(const std::string& pattern, FindData* data);
// False with ERROR_NO_MORE_FILES (18) after the last entry.
bool findNextFile(Handle search, FindData* data);
bool findClose(Handle search);

// Whether `name` matches `pattern` (* any run, ? any one character), without regard to case.
bool matchesWildcard(const std::string& pattern, const std::string& name);

} // namespace platform
