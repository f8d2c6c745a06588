#pragma once

// Version resources (the roles of a module's version record and of GetFileVersionInfo). A module
// declares its record with ARCUS_VERSION_RESOURCE in one of its sources; the record lands in the
// module file's section "arcus_version", where readers find it without loading the module:
//   "ARCUSVER", u16 fixed file version [4], u16 fixed product version [4] (each: major high, major
//   low, minor high, minor low), u32 length of the string table, then the table: NUL-terminated
//   name and value strings in turn ("CompanyName", "Veltrona", ...), all little-endian.
//
// Threads: any thread.

#include "platform/base/error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace platform {

struct VersionResource {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::map<std::string, std::string> strings; // "FileVersion", "InternalName", ...
};

// An error when the file cannot be read, is not a module, or has no (well-formed) record.
ErrorOr<VersionResource> readVersionResource(const std::filesystem::path& file);
// The same for a Windows path in the current machine.
ErrorOr<VersionResource> getFileVersionInfo(const std::string& windowsPath);

} // namespace platform

// STRINGS is one literal of NUL-separated names and values: "CompanyName\0Veltrona\0...".
#define ARCUS_VERSION_RESOURCE(f0, f1, f2, f3, p0, p1, p2, p3, STRINGS)                                      \
    namespace {                                                                                              \
    struct ArcusVersionRecord {                                                                              \
        char magic[8];                                                                                       \
        std::uint16_t fileVersion[4];                                                                        \
        std::uint16_t productVersion[4];                                                                     \
        std::uint32_t stringBytes;                                                                           \
        char strings[sizeof(STRINGS)];                                                                       \
    };                                                                                                       \
    __attribute__((used, section("arcus_version")))                                                          \
    const ArcusVersionRecord arcusVersionRecord = {{'A', 'R', 'C', 'U', 'S', 'V', 'E', 'R'},                 \
                                                   {f0, f1, f2, f3},                                         \
                                                   {p0, p1, p2, p3},                                         \
                                                   sizeof(STRINGS),                                          \
                                                   STRINGS};                                                 \
    }
