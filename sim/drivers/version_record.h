#pragma once

// The version record a Windows driver or program file carries (VS_VERSIONINFO with its fixed
// part, VS_FIXEDFILEINFO), as the stand-in driver files hold it so that whatever reads a file's
// version finds one.

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct FileVersion {
    uint16_t parts[4] = {}; // w.x.y.z
    bool operator==(const FileVersion&) const = default;
};

// "w.x.y.z" (missing parts 0); nothing for text that is not one.
std::optional<FileVersion> parseFileVersion(const std::string& text);

// The record's bytes, 4-byte aligned: key "VS_VERSION_INFO", file and product version, type driver
// (VFT_DRV), subtype sound (VFT2_DRV_SOUND), for the NT family (VOS_NT_WINDOWS32).
std::string versionRecord(const FileVersion& version);

// The file version of the first record found in a file's bytes, by its fixed part's signature.
std::optional<FileVersion> findFileVersion(const std::string& bytes);

} // namespace sim
