// Files and folders on Win32 (kernel32): the calls of the system's own name, paths in the system's
// code page as createFile takes them (deviceio.cpp).

#include "platform/files/files.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

namespace platform {

// The system's temporary folder with its trailing backslash; empty when the system has none.
std::string getTempPath() {
    DWORD needed = GetTempPathA(0, nullptr);
    std::string path(needed, '\0');
    DWORD length = needed ? GetTempPathA(needed, path.data()) : 0;
    path.resize(length < needed ? length : 0);
    return path;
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

bool writeFile(Handle file, const void* buffer, std::uint32_t size, std::uint32_t* written) {
    // The system wants the count's address on a handle opened without overlapped I/O.
    DWORD done = 0;
    BOOL ok = WriteFile(win32::win32Handle(file), buffer, size, &done, nullptr);
    if (written)
        *written = done;
    return ok;
}

} // namespace platform
