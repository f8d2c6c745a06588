// The registry on Win32 (advapi32). Status codes and value types are the system's own numbers.
// Keys open with the most access the caller is granted, as the platform's calls name no access.
// Key paths are UTF-8 and go through the wide calls, so that names in any script are the system's
// names. Values go through the 8-bit calls, whose rule it is that a string set without its
// terminating NUL is stored with one; their names are ASCII everywhere in the code.

#include "platform/registry/registry.h"
#include "platform/registry/names.h"

#include "platform/win32/windows.h"

#include "platform/win32/wide.h"

#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::registry {

namespace {

HKEY win32(Key key) {
    return reinterpret_cast<HKEY>(key);
}

Key fromWin32(HKEY key) {
    return reinterpret_cast<Key>(key);
}

// The names of a key path, without the empty ones between backslashes.
std::vector<std::string> pathNames(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Letter case folds within ASCII only, as the system's table folds the letters of these names.
bool sameAsciiName(const std::string& a, const std::string& b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return upper(x) == upper(y); });
}

// Whether the tree at `subPath` holds a root or HKLM\SOFTWARE\Classes, the key behind
// HKEY_CLASSES_ROOT, which the platform never deletes. An open key's own path is not known here,
// so the path given is what is read: an empty one below a root is the root.
bool holdsProtectedKey(HKEY parent, const std::string& subPath) {
    std::vector<std::string> names = pathNames(subPath);
    bool root = parent == HKEY_CLASSES_ROOT || parent == HKEY_CURRENT_USER || parent == HKEY_LOCAL_MACHINE;
    if (names.empty())
        return root;
    const std::string classes[] = {"SOFTWARE", "Classes"};
    if (parent != HKEY_LOCAL_MACHINE || names.size() > std::size(classes))
        return false;
    return std::equal(names.begin(), names.end(), classes, sameAsciiName);
}

// The status of the thread's most recent failure, for lastErrorText.
thread_local Status t_lastFailure = ERROR_SUCCESS;

Status noted(Status status) {
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        t_lastFailure = status;
    return status;
}

} // namespace

std::string lastErrorText() {
    if (t_lastFailure == ERROR_SUCCESS)
        return {};
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(t_lastFailure), 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        --length;
    return length ? std::string(text, length) : "error " + std::to_string(t_lastFailure);
}

Status openKey(Key parent, const std::string& subPath, Key* result) {
    HKEY opened = nullptr;
    Status status =
        RegOpenKeyExW(win32(parent), win32::wideFromUtf8(subPath).c_str(), 0, MAXIMUM_ALLOWED, &opened);
    *result = status == ERROR_SUCCESS ? fromWin32(opened) : nullptr;
    return noted(status);
}

Status createKey(Key parent, const std::string& subPath, Key* result) {
    HKEY created = nullptr;
    Status status = RegCreateKeyExW(win32(parent), win32::wideFromUtf8(subPath).c_str(), 0, nullptr,
                                    REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, &created, nullptr);
    *result = status == ERROR_SUCCESS ? fromWin32(created) : nullptr;
    return noted(status);
}

Status closeKey(Key key) {
    return RegCloseKey(win32(key));
}

Status queryValue(Key key, const std::string& name, ValueType* type, void* data, std::uint32_t* size) {
    DWORD valueType = REG_NONE;
    DWORD bytes = size ? *size : 0;
    Status status = RegQueryValueExA(win32(key), name.c_str(), nullptr, &valueType, static_cast<BYTE*>(data),
                                     size ? &bytes : nullptr);
    if (type && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA))
        *type = static_cast<ValueType>(valueType);
    if (size && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA))
        *size = bytes;
    return noted(status);
}

Status setValue(Key key, const std::string& name, ValueType type, const void* data, std::uint32_t size) {
    return noted(RegSetValueExA(win32(key), name.c_str(), 0, static_cast<DWORD>(type),
                                static_cast<const BYTE*>(data), size));
}

Status deleteValue(Key key, const std::string& name) {
    return noted(RegDeleteValueA(win32(key), name.c_str()));
}

Status deleteKey(Key parent, const std::string& subPath) {
    return noted(RegDeleteKeyW(win32(parent), win32::wideFromUtf8(subPath).c_str()));
}

Status deleteTree(Key parent, const std::string& subPath) {
    if (holdsProtectedKey(win32(parent), subPath))
        return ERROR_ACCESS_DENIED;
    return noted(SHDeleteKeyW(win32(parent), win32::wideFromUtf8(subPath).c_str()));
}

Status enumKey(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize) {
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::vector<wchar_t> wide(kMaxKeyNameLength + 1);
    DWORD length = static_cast<DWORD>(wide.size());
    Status status =
        RegEnumKeyExW(win32(key), index, wide.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) {
        // A name beyond the documented limit, which some systems take.
        DWORD longest = 0;
        RegQueryInfoKeyW(win32(key), nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
        wide.resize(longest + 1);
        length = static_cast<DWORD>(wide.size());
        status = RegEnumKeyExW(win32(key), index, wide.data(), &length, nullptr, nullptr, nullptr, nullptr);
    }
    if (status != ERROR_SUCCESS)
        return status;
    std::string text = win32::utf8FromWide(wide.data(), length);
    auto needed = static_cast<std::uint32_t>(text.size() + 1);
    if (*nameSize < needed) {
        *nameSize = needed;
        return ERROR_MORE_DATA;
    }
    std::copy(text.c_str(), text.c_str() + needed, name);
    *nameSize = needed - 1;
    return ERROR_SUCCESS;
}

Status enumValue(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize, ValueType* type,
                 void* data, std::uint32_t* dataSize) {
    DWORD size = *nameSize;
    DWORD valueType = REG_NONE;
    DWORD bytes = dataSize ? *dataSize : 0;
    Status status = RegEnumValueA(win32(key), index, name, &size, nullptr, &valueType,
                                  static_cast<BYTE*>(data), dataSize ? &bytes : nullptr);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return status;
    *nameSize = size;
    if (type)
        *type = static_cast<ValueType>(valueType);
    if (dataSize)
        *dataSize = bytes;
    return status;
}

} // namespace platform::registry
