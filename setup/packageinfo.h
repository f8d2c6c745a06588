#pragma once

// The driver packages of the family that share the installation folder, and the one this program
// installs: the row whose identity is the built-in keyword "ARCUS12".
//
// Threads: read-only data, any thread.

#include "platform/base/guid.h"

#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr const char* kBuiltInIdentity = "ARCUS12";
inline constexpr const char* kInstallFolderName = "Kelvarinwerk";
inline constexpr int kDefaultBitmap = 129;

struct PackageInfo {
    std::string identity;
    std::string displayName;
    std::string asioDll;
    std::vector<std::string> infFiles;    // 1 to 5
    std::vector<std::string> driverFiles; // 1 to 5
    platform::Guid interfaceClass1;
    std::optional<platform::Guid> interfaceClass2;
    bool extraClauses = false;
    std::optional<int> bitmap = kDefaultBitmap; // none: no picture
    bool hideAgreement = false;
    bool rebuildDriverLists = true;
};

// The device-interface class of the kernel audio driver, through which the ASIO driver finds the
// interface, and the class of the family's MME adapter.
extern const platform::Guid kAudioDriverInterfaceClass;
extern const platform::Guid kMmeAdapterInterfaceClass;

// The family's MME adapter files, shared by several packages.
inline constexpr const char* kMmeAdapterInf = "kzusbmm3.inf";
inline constexpr const char* kMmeAdapterDriver = "kzusbmm3.sys";

const std::vector<PackageInfo>& packageTable();
// The row of an identity (compared exactly); null when there is none.
const PackageInfo* LookupPackage(const std::string& identity = kBuiltInIdentity);

// The ASIO driver DLLs of every package that can share the installation folder.
const std::vector<std::string>& familyDlls();

} // namespace setup
