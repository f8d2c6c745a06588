#pragma once

// What the file layer's parts share. Internal to the file layer.

#include "platform/kernel/handle.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::files {

// The Linux path of a Windows path in the current machine; nothing, with ERROR_PATH_NOT_FOUND as
// the last error, when there is no machine or the path names no place in it.
std::optional<std::filesystem::path> mapPath(const std::string& windowsPath);

// Sets the last error and returns false.
bool fail(std::uint32_t error);
// The Windows error for a Linux errno value.
std::uint32_t errorOf(int error);

bool isReadOnly(const std::filesystem::path& file);
// ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when the folder it would be in is missing too.
std::uint32_t missingError(const std::filesystem::path& file);

// createFile on a path that is no device's (deviceio.h).
Handle openFile(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                std::uint32_t attributes);

// Copies the file at `from` to `to` (both Linux paths, `to` replaced only once complete);
// false with the last error set.
bool copyContents(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves or renames now (moveFileEx without MOVEFILE_DELAY_UNTIL_REBOOT).
bool moveNow(const std::filesystem::path& from, const std::filesystem::path& to, std::uint32_t flags);

// The byte count after which the next copy onto `target` fails, if a test asked for that.
std::optional<std::uint64_t> takeCopyFault(const std::filesystem::path& target);

} // namespace platform::files
