#pragma once

// File versions (the role of GetFileVersionInfo and VerQueryValue for the fixed part): the version
// record a program, library or driver file carries, as the system's version resource lays it out:
// a header with the key "VS_VERSION_INFO" in UTF-16, padding to four bytes, then the fixed file
// information (signature 0xFEEF04BD, structure version, file version, product version, ...). Our
// own programs and libraries carry one with the build's version (cmake/version_record.cpp.in); the
// stand-in driver files of the machine carry one too. The first record in the file counts.
//
// Threads: any thread.

#include <array>
#include <cstdint>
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

} // namespace platform
