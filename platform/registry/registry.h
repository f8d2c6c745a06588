#pragma once

// The registry of the current machine, with the Win32 calling shape the driver code expects:
// open keys are handles, every call returns a Windows error code, and a short buffer is answered
// with ERROR_MORE_DATA and the size that is needed.
//
// Key paths and value names are UTF-8; they compare without regard to letter case, in any script,
// and keep the case they were created with; their limits are in names.h. Name sizes below are in
// bytes. HKEY_CLASSES_ROOT is a view of HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
// Each change is one transaction; several processes may share the machine at once.
//
// Threads: any thread; a key handle may be used from any thread but not by two at once.

#include <cstdint>
#include <string>

namespace platform::registry {

using Status = std::int32_t;
constexpr Status kSuccess = 0;              // ERROR_SUCCESS
constexpr Status kFileNotFound = 2;         // ERROR_FILE_NOT_FOUND: key or value absent
constexpr Status kAccessDenied = 5;         // ERROR_ACCESS_DENIED: e.g. deleting a key with subkeys
constexpr Status kInvalidHandle = 6;        // ERROR_INVALID_HANDLE
constexpr Status kInvalidParameter = 87;    // e.g. a key or value name longer than names.h allows
constexpr Status kBadPathname = 161;        // ERROR_BAD_PATHNAME: a subkey path that begins with '\'
constexpr Status kFileNameExcedRange = 206; // ERROR_FILENAME_EXCED_RANGE: a key deeper than allowed
constexpr Status kMoreData = 234;           // ERROR_MORE_DATA: buffer too small, size holds the need
constexpr Status kNoMoreItems = 259;        // ERROR_NO_MORE_ITEMS: enumeration ended
constexpr Status kBadDatabase = 1009;       // ERROR_BADDB: registry file damaged or locked
constexpr Status kKeyDeleted = 1018;        // ERROR_KEY_DELETED: the open key was deleted meanwhile

enum class ValueType : std::uint32_t {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
};

// An open key. Null is no key. The three roots are predefined handles that are never closed.
using Key = struct KeyObject*;
extern const Key HKEY_CLASSES_ROOT;
extern const Key HKEY_CURRENT_USER;
extern const Key HKEY_LOCAL_MACHINE;

// Every `subPath` is relative to `parent`: one that begins with a backslash gives kBadPathname.
// Empty names between backslashes are passed over.
Status openKey(Key parent, const std::string& subPath, Key* result);
// Creates the key and any missing intermediate keys; an existing key is simply opened. A key name
// over the limit gives kInvalidParameter, a key deeper than the limit kFileNameExcedRange, and
// nothing of the path is created.
Status createKey(Key parent, const std::string& subPath, Key* result);
Status closeKey(Key key);

// `type` and `size` may be null. With `data` null only type and size are reported. When `*size` is
// smaller than the value, nothing is copied, `*size` becomes the size needed and kMoreData returns.
Status queryValue(Key key, const std::string& name, ValueType* type, void* data, std::uint32_t* size);
// A name over the limit gives kInvalidParameter. A string (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
// whose last byte is not a NUL is stored with one added, as the system's ANSI call stores it.
Status setValue(Key key, const std::string& name, ValueType type, const void* data, std::uint32_t size);
Status deleteValue(Key key, const std::string& name);
// Refused with kAccessDenied while the key has subkeys.
Status deleteKey(Key parent, const std::string& subPath);
// Deletes the key and every key and value below it in one transaction. A tree that holds a root
// (or HKLM\SOFTWARE\Classes, the key behind HKEY_CLASSES_ROOT) is refused whole with kAccessDenied.
Status deleteTree(Key parent, const std::string& subPath);

// Names by index: subkeys in the hive's order (compareNames in names.h), values in creation
// order; kNoMoreItems past the end. `*nameSize` is in bytes including
// the terminating NUL (kMaxKeyNameBytes and kMaxValueNameBytes always suffice); a short buffer gives
// kMoreData and the size needed (with the NUL). On success `*nameSize` holds the length of the name without
// the NUL, as the Win32 calls do.
Status enumKey(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize);
Status enumValue(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize, ValueType* type,
                 void* data, std::uint32_t* dataSize);

// The empty name is the key's default value, shown as "(default)" by tools.
// Parses "HKLM\...", "HKEY_LOCAL_MACHINE\...", "HKCU\...", "HKCR\..." into a root and a sub-path.
bool parseKeyPath(const std::string& text, Key* root, std::string* subPath);

// The message of the most recent failure on this thread, e.g. which database file is damaged.
std::string lastErrorText();

} // namespace platform::registry
