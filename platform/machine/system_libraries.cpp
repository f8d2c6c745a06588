#include "platform/machine/version.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

struct ShippedLibrary {
    const char* fileName;
    // The first release of each family that has it; major * 100 + minor.
    std::uint32_t first95Family;
    std::uint32_t firstNtFamily;
};

// The graphics extensions (gradients, alpha blending, transparent copies) came with Windows 98 and
// Windows 2000.
constexpr std::array kShipped{
    ShippedLibrary{"msimg32.dll", 410, 500},
};

bool sameName(const std::string& a, const char* b) {
    std::string_view other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct ShippedDirectX {
    std::uint32_t platformId;
    std::uint32_t release; // major * 100 + minor
    const char* version;
};

// DirectX as each release was last shipped: 3 with NT 4.0 (from Service Pack 3), 6.1 with
// Windows 98, 7 with Windows 2000, 7.1 with Windows Me, 9.0c with Windows XP Service Pack 2.
// Windows 95 came without it.
constexpr std::array kDirectX{
    ShippedDirectX{2, 400, "4.03.00.1096"}, ShippedDirectX{1, 410, "4.06.02.0436"},
    ShippedDirectX{2, 500, "4.07.00.0700"}, ShippedDirectX{1, 490, "4.07.01.0000"},
    ShippedDirectX{2, 501, "4.09.00.0904"},
};

} // namespace

std::string shippedDirectXVersion(const OsVersion& os) {
    std::uint32_t release = os.major * 100 + os.minor;
    for (const auto& shipped : kDirectX)
        if (shipped.platformId == os.platformId && shipped.release == release)
            return shipped.version;
    return {};
}

bool osShipsLibrary(const OsVersion& os, const std::string& fileName) {
    std::uint32_t release = os.major * 100 + os.minor;
    for (const auto& library : kShipped) {
        if (!sameName(fileName, library.fileName))
            continue;
        return os.platformId == 2 ? release >= library.firstNtFamily : release >= library.first95Family;
    }
    return false;
}

} // namespace platform
