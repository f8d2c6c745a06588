#include "platform/files/findfile.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

class Search final : public KernelObject {
public:
    // Such a handle is to be released through findClose.
    bool closableByCloseHandle() const override { return false; }
    std::vector<FindData> entries;
    std::size_t next = 0;
};

FindData entryOf(const fs::path& path) {
    FindData data;
    data.fileName = path.filename().string();
    struct stat st {};
    // An entry that cannot be examined, such as a dangling link, is still listed by name, with the
    // other fields as FindData starts them.
    if (::stat(path.c_str(), &st) != 0)
        return data;
    if (S_ISDIR(st.st_mode)) {
        data.attributes = FILE_ATTRIBUTE_DIRECTORY;
        return data;
    }
    data.attributes = (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    data.size = static_cast<std::uint64_t>(st.st_size);
    return data;
}

} // namespace

Handle findFirstFile(const std::string& pattern, FindData* data) {
    if (!data) {
        setLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto slash = pattern.find_last_of("\\/");
    // The separator stays with the folder, so "C:\*.bin" searches "C:\" and not "C:". A pattern
    // without one searches the root of the drive.
    std::string folder = slash == std::string::npos ? std::string("C:\\") : pattern.substr(0, slash + 1);
    std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    auto place = files::mapPath(folder);
    std::error_code ec;
    if (!place || !fs::is_directory(*place, ec)) {
        setLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<Search>();
    for (fs::directory_iterator it(*place, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (matchesWildcard(wildcard, name))
            search->entries.push_back(entryOf(it->path()));
    }
    if (search->entries.empty()) {
        setLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Directory order is unspecified, so sorting makes results repeatable. It compares bytes,
    // which puts "B" before "a".
    std::ranges::sort(search->entries, {}, &FindData::fileName);
    *data = search->entries[search->next++];
    Handle handle = insertHandle(search);
    if (handle == 0) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool findNextFile(Handle handle, FindData* data) {
    auto search = lookupHandleAs<Search>(handle);
    if (!search || !data)
        return files::fail(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    if (search->next >= search->entries.size())
        return files::fail(ERROR_NO_MORE_FILES);
    *data = search->entries[search->next++];
    return true;
}

bool findClose(Handle handle) {
    // Checking the type first keeps a file's handle passed here by mistake from being removed.
    if (!lookupHandleAs<Search>(handle))
        return files::fail(ERROR_INVALID_HANDLE);
    removeHandle(handle);
    return true;
}

} // namespace platform
