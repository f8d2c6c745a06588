#pragma once

// The platform's UTF-8 names as the system's wide ones and back. Bytes that are no UTF-8 become
// U+FFFD, as the system's own conversion makes them. Include after "platform/win32/windows.h".

#include <string>

namespace platform::win32 {

inline std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

inline std::string utf8FromWide(const wchar_t* wide, std::size_t length) {
    if (length == 0)
        return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace platform::win32
