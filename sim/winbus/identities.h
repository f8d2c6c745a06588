#pragma once

// The interface's USB identity in each hardware mode, as the bus reports it: the device and
// configuration descriptors, the strings, and the ids the system matches drivers by. One table
// for every mode (identities.cpp); a mode without an entry is not simulated on this bus. The
// bytes are those of the Linux catalogue (sim/catalog/), which a test holds them to.
//
// Plain constant data: the kernel driver reads it at any level.

#include <cstddef>
#include <cstdint>

namespace simbus {

// One configuration descriptor with everything below it (wTotalLength bytes).
struct UsbConfiguration {
    const std::uint8_t* bytes;
    std::uint16_t length;
};

inline constexpr std::uint8_t kMaxConfigurations = 2;

struct UsbIdentity {
    std::uint32_t mode;
    const std::uint8_t* deviceDescriptor; // 18 bytes
    UsbConfiguration configurations[kMaxConfigurations];
    std::uint8_t configurationCount; // as the device descriptor's bNumConfigurations
    const char16_t* maker;           // string 1
    const char16_t* product;         // string 2
    // The system's ids, each NUL-terminated in a list that ends with an empty one.
    const char16_t* deviceId;
    const char16_t* hardwareIds;
    const char16_t* compatibleIds;
};

// The mode's identity, or null when the bus does not simulate it.
const UsbIdentity* identityOf(std::uint32_t mode);
// Whether the interface has such a mode at all (1 to 6).
constexpr bool isHardwareMode(std::uint32_t mode) {
    return mode >= 1 && mode <= 6;
}

} // namespace simbus
