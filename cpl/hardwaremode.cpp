/*
 * Turns a USB device path into a hardware mode and its caption by substring search: the vendor
 * marker decides whether the path counts at all, then the product table supplies the result.
 */
#include "cpl/hardwaremode.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace cpl {

namespace {

struct ProductMarker {
    const char* marker;
    HardwareMode mode;
    const char* text;
};

// Two product identifiers share mode 6 and its text, so a mode does not tell which of them was
// found.
constexpr std::array kProducts{
    ProductMarker{"PID_0010", 1, "ARCUS 12 - Mode1 - 24Bit/96Khz Record only"},
    ProductMarker{"PID_0011", 2, "ARCUS 12 - Mode2 - 24Bit/96Khz Playback only"},
    ProductMarker{"PID_0012", 3, "ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel"},
    ProductMarker{"PID_0013", 4, "ARCUS 12 - Mode4 - 16Bit/48Khz 6 Channel"},
    ProductMarker{"PID_0014", 5, "ARCUS 12 - ASIO Mode"},
    ProductMarker{"PID_0015", 6, "ARCUS 12 - Flashupdate"},
    ProductMarker{"PID_11FF", 6, "ARCUS 12 - Flashupdate"},
};

std::string upperCase(std::string text) {
    // The cast to unsigned char matters: toupper has undefined behaviour for negative values,
    // which bytes above 0x7F can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string vendorMarker() {
    // "VID_1D2A" takes nine bytes with its terminator.
    char marker[16];
    std::snprintf(marker, sizeof marker, "VID_%04X", kVendorId);
    return marker;
}

} // namespace

ModeMatch matchMode(const std::string& devicePath) {
    ModeMatch match{kNoHardwareMode, kNoDeviceText};
    const std::string path = upperCase(devicePath);
    if (path.find(vendorMarker()) == std::string::npos)
        return match;
    for (const auto& product : kProducts)
        if (path.find(product.marker) != std::string::npos)
            match = {product.mode, product.text};
    return match;
}

} // namespace cpl
