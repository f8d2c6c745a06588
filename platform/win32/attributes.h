#pragma once

// File attributes from the system's to the platform's: the system's archive, hidden and other bits
// are passed over, the platform keeps the folder and read-only bits alone. Include after
// "platform/win32/windows.h".

#include <cstdint>

namespace platform::win32 {

inline std::uint32_t keptAttributes(DWORD attributes) {
    DWORD kept = attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

} // namespace platform::win32
