// The user's locale and the ANSI code page on Win32: the system's own.

#include "platform/nls/codepage.h"
#include "platform/nls/locale.h"

#include "platform/win32/windows.h"

namespace platform {

LCID getUserDefaultLCID() {
    return ::GetUserDefaultLCID();
}

std::optional<std::string> toAnsiCodePage(std::u16string_view text, std::size_t capacity) {
    if (text.empty())
        return capacity >= 1 ? std::optional<std::string>("") : std::nullopt;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, "?", nullptr);
    if (size <= 0 || std::size_t(size) + 1 > capacity)
        return std::nullopt;
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, bytes.data(), size, "?", nullptr);
    return bytes;
}

} // namespace platform
