// How the registry reads names, on Win32: the system's own upper-casing (CharUpperBuffW) of each
// UTF-16 unit decides which names are one, with the ASCII letters folded to lower case as the
// Linux platform folds them (names.cpp), so that folded names read alike on both.

#include "platform/registry/names.h"

#include "platform/win32/windows.h"

#include "platform/win32/wide.h"

namespace platform::registry {

namespace {

std::wstring upperWide(std::string_view name) {
    std::wstring wide = win32::wideFromUtf8(std::string(name));
    if (!wide.empty())
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return wide;
}

} // namespace

std::size_t nameLength(std::string_view name) {
    std::size_t count = 0;
    for (unsigned char c : name)
        count += (c & 0xC0) != 0x80; // every byte but a continuation starts a character
    return count;
}

std::string foldName(std::string_view name) {
    std::wstring wide = upperWide(name);
    for (wchar_t& c : wide)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return win32::utf8FromWide(wide.data(), wide.size());
}

bool sameName(std::string_view a, std::string_view b) {
    return foldName(a) == foldName(b);
}

int compareNames(std::string_view a, std::string_view b) {
    int order = upperWide(a).compare(upperWide(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace platform::registry
