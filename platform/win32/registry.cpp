// The registry on Win32 (advapi32). Status codes and value types are the system's own numbers.
// Keys open with the most access the caller is granted, as the platform's calls name no access.

#include "platform/registry/registry.h"

#include "platform/win32/windows.h"

namespace platform::registry {

namespace {

HKEY win32(Key key) {
    return reinterpret_cast<HKEY>(key);
}

Key fromWin32(HKEY key) {
    return reinterpret_cast<Key>(key);
}

} // namespace

Status openKey(Key parent, const std::string& subPath, Key* result) {
    HKEY opened = nullptr;
    Status status = RegOpenKeyExA(win32(parent), subPath.c_str(), 0, MAXIMUM_ALLOWED, &opened);
    *result = status == ERROR_SUCCESS ? fromWin32(opened) : nullptr;
    return status;
}

Status createKey(Key parent, const std::string& subPath, Key* result) {
    HKEY created = nullptr;
    Status status = RegCreateKeyExA(win32(parent), subPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    MAXIMUM_ALLOWED, nullptr, &created, nullptr);
    *result = status == ERROR_SUCCESS ? fromWin32(created) : nullptr;
    return status;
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
    return status;
}

Status setValue(Key key, const std::string& name, ValueType type, const void* data, std::uint32_t size) {
    return RegSetValueExA(win32(key), name.c_str(), 0, static_cast<DWORD>(type),
                          static_cast<const BYTE*>(data), size);
}

Status deleteValue(Key key, const std::string& name) {
    return RegDeleteValueA(win32(key), name.c_str());
}

Status deleteKey(Key parent, const std::string& subPath) {
    return RegDeleteKeyA(win32(parent), subPath.c_str());
}

Status enumKey(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize) {
    DWORD size = *nameSize;
    Status status = RegEnumKeyExA(win32(key), index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS)
        *nameSize = size;
    return status;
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
