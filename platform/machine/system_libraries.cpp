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

} // namespace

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
