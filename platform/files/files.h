#pragma once

// The machine's files, in the calling shape of the system's file functions: Windows paths
// (platform/machine: C:\ is the machine's drive, Z:\ the Linux root, letter case ignored), a bool
// or a number for the result and the reason in the thread's last error.
//
// The read-only attribute is kept by the machine and holds for every program, whoever runs it:
// such a file cannot be opened for writing, overwritten or deleted until the attribute is cleared;
// renaming it is allowed. Other attribute bits are accepted and not kept.
//
// Files open in any program of the machine (createFile in platform/devices/deviceio.h, modules
// loaded by loadLibrary) hold their share modes against every other program: deleting or renaming
// a file that some open does not share for deletion fails with ERROR_SHARING_VIOLATION, and so
// does overwriting one that is open at all.
//
// Threads: any thread.

#include "platform/devices/deviceio.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t FILE_SHARE_DELETE = 4;
constexpr std::uint32_t CREATE_NEW = 1;
constexpr std::uint32_t CREATE_ALWAYS = 2;
constexpr std::uint32_t OPEN_ALWAYS = 4;
constexpr std::uint32_t TRUNCATE_EXISTING = 5;

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr std::uint32_t MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;

// The folders of the machine's Windows: "C:\WINDOWS", "C:\WINDOWS\system32", and the temporary
// folder with its trailing backslash, "C:\WINDOWS\TEMP\".
std::string getWindowsDirectory();
std::string getSystemDirectory();
std::string getTempPath();

// Makes a new empty file "<folder>\<up to 3 characters of prefix><hex>.TMP" and returns its name
// in `name` and its number; 0 on failure. With `unique` non-zero the name is made from it and no
// file is created, as the system does.
std::uint32_t getTempFileName(const std::string& folder, const std::string& prefix, std::uint32_t unique,
                              std::string& name);

// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY, or FILE_ATTRIBUTE_NORMAL alone;
// INVALID_FILE_ATTRIBUTES when there is nothing at the path.
std::uint32_t getFileAttributes(const std::string& path);
bool setFileAttributes(const std::string& path, std::uint32_t attributes);

// Copies contents and the read-only attribute. An existing target is replaced only when the whole
// copy has been made, so a copy that fails midway leaves the target as it was.
bool copyFile(const std::string& existing, const std::string& target, bool failIfExists);
// Renames a file or folder; fails with ERROR_ALREADY_EXISTS when the target exists.
bool moveFile(const std::string& existing, const std::string& target);
// With MOVEFILE_DELAY_UNTIL_REBOOT the move (an empty target: the deletion) is recorded and done
// at the machine's next restart; systems of the 95 family cannot do that and fail with
// ERROR_CALL_NOT_IMPLEMENTED. Folders are deleted at restart only when empty by then.
bool moveFileEx(const std::string& existing, const std::string& target, std::uint32_t flags);
bool deleteFile(const std::string& path);
bool createDirectory(const std::string& path);
// Fails with ERROR_DIR_NOT_EMPTY for a folder that holds anything.
bool removeDirectory(const std::string& path);

// The handles of createFile on a file path.
bool readFile(Handle file, void* buffer, std::uint32_t size, std::uint32_t* read);
bool writeFile(Handle file, const void* buffer, std::uint32_t size, std::uint32_t* written);
// INVALID_FILE_SIZE (0xFFFFFFFF) with the last error set on failure; larger files report that too.
std::uint32_t getFileSize(Handle file);

} // namespace platform
