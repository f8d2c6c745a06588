// File versions on Win32: the fixed part of a file's version resource, through the version
// library.

#include "platform/version/fileversion.h"

#include "platform/win32/windows.h"

#include <vector>

namespace platform {

std::optional<FileVersion> getFileVersion(const std::string& windowsPath) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(windowsPath.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> record(size);
    if (!GetFileVersionInfoA(windowsPath.c_str(), 0, size, record.data()))
        return std::nullopt;
    void* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(record.data(), "\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

} // namespace platform
