#pragma once

// File versions (the role of GetFileVersionInfo and VerQueryValue for the fixed part): the version
// record a program, library or driver file carries, as the system's version resource lays it out:
// a header with the key "VS_VERSION_INFO" in UTF-16, padding to four bytes, then the fixed file
// information (signature 0xFEEF04BD, structure version, file version, product version, ...), and
// the strings of its "StringFileInfo" block ("CompanyName", "FileDescription", ...) when it has
// them. Every built program, library and driver carries one, made by versionrecord.h (the
// programs' and libraries' with the build's version, cmake/version_record.cpp.in); the stand-in
// driver files of the machine carry one too. The first record in the file counts.
//
// Threads: any thread.

#include "platform/base/error.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace platform {

// major high, major low, minor high, minor low: 1.4.0.2
using FileVersion = std::array<std::uint16_t, 4>;

// The file version of the file at a Windows path of the current machine; nothing when there is no
// machine, the file cannot be read, or it carries no record.
std::optional<FileVersion> getFileVersion(const std::string& windowsPath);

// The file version of the first well-formed record in a file's bytes.
std::optional<FileVersion> findFileVersion(std::span<const unsigned char> bytes);

// The whole record: both versions and the strings of every string table (the last one naming a
// string counts). Strings whose blocks run past their parent's end are left out.
struct FileVersionInfo {
    FileVersion fileVersion{};
    FileVersion productVersion{};
    std::map<std::string, std::string> strings;
};
std::optional<FileVersionInfo> findFileVersionInfo(std::span<const unsigned char> bytes);
// The bytes of that first record, as long as its header says (a module's record copied whole into
// another build's resource); nothing when it runs past the end.
std::optional<std::span<const unsigned char>> findVersionRecord(std::span<const unsigned char> bytes);
// The same for the file at a Windows path of the current machine; an error says why there is none.
ErrorOr<FileVersionInfo> getFileVersionInfo(const std::string& windowsPath);

} // namespace platform
