// The driver file's version record.

#include "platform/version/versionrecord.h"

namespace {

// Text and numbers here are combined at compile time into one constant record.
constexpr platform::VersionText kStrings[] = {
    {"CompanyName", "Veltrona"},
    {"FileDescription", "KBX3 Flash Update Driver"},
    {"FileVersion", "1.00.0.1"},
    {"InternalName", "flashupdate"},
    {"LegalCopyright", "Copyright (C) Veltrona"},
    {"OriginalFilename", "kbx3up.sys"},
    {"ProductName", "KBX3 Flash Update"},
    {"ProductVersion", "1.00.0.1"},
};
constexpr platform::VersionDescription kDescription{
    {1, 0, 0, 1}, {1, 0, 0, 1}, platform::kFileTypeDriver, kStrings};
// Nothing refers to this internal-linkage constant, so without the attribute the compiler could
// drop it.
[[gnu::used]] alignas(4) constexpr auto kVersionRecord = platform::versionRecord<kDescription>();

} // namespace
