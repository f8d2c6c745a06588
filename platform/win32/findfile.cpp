// Listing a folder on Win32 (FindFirstFileA): the system's entries, taken at the first call and
// handed out in name order, as the platform promises and the system does not (its order is the
// file system's). A search is a pointer on Windows: searches are kept under numbers of their own
// (numbered.h).

#include "platform/files/findfile.h"

#include "platform/files/files.h"

#include "platform/win32/windows.h"

#include "platform/win32/attributes.h"
#include "platform/win32/numbered.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct Search {
    std::vector<FindData> entries;
    std::size_t next = 0;
};

win32::NumberedTable<std::shared_ptr<Search>> g_searches;

std::string lastComponent(const std::string& pattern) {
    std::size_t slash = pattern.find_last_of("\\/");
    return slash == std::string::npos ? pattern : pattern.substr(slash + 1);
}

FindData entryOf(const WIN32_FIND_DATAA& found) {
    FindData data;
    data.attributes = win32::keptAttributes(found.dwFileAttributes);
    data.size = std::uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    data.fileName = found.cFileName;
    return data;
}

bool nextEntry(Search& search, FindData* data) {
    if (search.next >= search.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *data = search.entries[search.next++];
    return true;
}

} // namespace

Handle findFirstFile(const std::string& pattern, FindData* data) {
    WIN32_FIND_DATAA found{};
    HANDLE native = FindFirstFileA(pattern.c_str(), &found);
    if (native == INVALID_HANDLE_VALUE)
        return 0xFFFFFFFF;
    auto search = std::make_shared<Search>();
    // The system also matches names by their short forms ("*.inf" finds "a.info"): the pattern
    // is held to the long names.
    std::string wildcard = lastComponent(pattern);
    do {
        std::string name = found.cFileName;
        if (name != "." && name != ".." && matchesWildcard(wildcard, name))
            search->entries.push_back(entryOf(found));
    } while (FindNextFileA(native, &found));
    FindClose(native);
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0xFFFFFFFF;
    }
    std::ranges::sort(search->entries, {}, &FindData::fileName);
    nextEntry(*search, data);
    return g_searches.add(std::move(search));
}

bool findNextFile(Handle search, FindData* data) {
    std::shared_ptr<Search> entry = g_searches.find(search);
    if (!entry || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return nextEntry(*entry, data);
}

bool findClose(Handle search) {
    if (!g_searches.take(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

} // namespace platform
