// Files and folders on Win32 (kernel32): the calls of the system's own name, paths in the system's
// code page as createFile takes them (deviceio.cpp).

#include "platform/files/files.h"

#include "platform/win32/windows.h"

#include "platform/win32/attributes.h"
#include "platform/win32/handles.h"

namespace platform {

namespace {

// A folder the system names through a call of the GetWindowsDirectory shape; empty when it has none.
template <typename Call> std::string systemFolder(Call call) {
    UINT needed = call(nullptr, 0);
    std::string path(needed, '\0');
    UINT length = needed ? call(path.data(), needed) : 0;
    path.resize(length < needed ? length : 0);
    return path;
}

} // namespace

std::string getWindowsDirectory() {
    return systemFolder([](LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string getSystemDirectory() {
    return systemFolder([](LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); });
}

// The system's temporary folder with its trailing backslash; empty when the system has none.
std::string getTempPath() {
    return systemFolder([](LPSTR buffer, UINT size) { return GetTempPathA(size, buffer); });
}

std::uint32_t getTempFileName(const std::string& folder, const std::string& prefix, std::uint32_t unique,
                              std::string& name) {
    char buffer[MAX_PATH + 1] = {};
    UINT number = GetTempFileNameA(folder.c_str(), prefix.c_str(), unique, buffer);
    if (number != 0)
        name = buffer;
    return number;
}

std::uint32_t getFileAttributes(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return attributes;
    return win32::keptAttributes(attributes);
}

bool setFileAttributes(const std::string& path, std::uint32_t attributes) {
    return SetFileAttributesA(path.c_str(), attributes);
}

bool copyFile(const std::string& existing, const std::string& target, bool failIfExists) {
    return CopyFileA(existing.c_str(), target.c_str(), failIfExists);
}

bool moveFile(const std::string& existing, const std::string& target) {
    return MoveFileA(existing.c_str(), target.c_str());
}

bool moveFileEx(const std::string& existing, const std::string& target, std::uint32_t flags) {
    // An empty target deletes, which the system asks for with none.
    return MoveFileExA(existing.c_str(), target.empty() ? nullptr : target.c_str(), flags);
}

bool createDirectory(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr);
}

bool removeDirectory(const std::string& path) {
    return RemoveDirectoryA(path.c_str());
}

bool deleteFile(const std::string& path) {
    return DeleteFileA(path.c_str());
}

bool readFile(Handle file, void* buffer, std::uint32_t size, std::uint32_t* read) {
    DWORD done = 0;
    BOOL ok = ReadFile(win32::win32Handle(file), buffer, size, &done, nullptr);
    if (read)
        *read = done;
    return ok;
}

std::uint32_t getFileSize(Handle file) {
    // The size's high half is asked for, so that a larger file reports failure, not its low half.
    DWORD high = 0;
    DWORD low = GetFileSize(win32::win32Handle(file), &high);
    if (low != INVALID_FILE_SIZE && high != 0) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return INVALID_FILE_SIZE;
    }
    return low;
}

bool writeFile(Handle file, const void* buffer, std::uint32_t size, std::uint32_t* written) {
    // The system wants the count's address on a handle opened without overlapped I/O.
    DWORD done = 0;
    BOOL ok = WriteFile(win32::win32Handle(file), buffer, size, &done, nullptr);
    if (written)
        *written = done;
    return ok;
}

} // namespace platform
