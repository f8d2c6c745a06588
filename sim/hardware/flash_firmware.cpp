// Firmware images and version records for programs: by value, with the name as a string.

#include "sim/hardware/flash_device.h"

#include <algorithm>

namespace sim {

using namespace flash;

// The array starts uninitialised, which is fine because writeFirmwareImage fills every byte before
// anything reads it.
FlashDevice::Flash makeFirmwareImage(const FirmwareVersion& version, uint8_t seed) {
    FlashDevice::Flash f;
    writeFirmwareImage(f, version.version, version.name, seed);
    return f;
}

FlashDevice FlashDevice::withFirmware(const FirmwareVersion& version) {
    FlashDevice d;
    d.ship(version.version, version.name);
    return d;
}

// Ships a normal device first, so the boot loader and EEPROM are in place, then erases the window.
// That wipes the record's magic bytes, and firmwareVersion returns nothing.
FlashDevice FlashDevice::blank() {
    FlashDevice d = withFirmware({});
    std::fill(d.m_flash.begin() + kWindowStart, d.m_flash.end(), 0xFF);
    return d;
}

std::optional<FirmwareVersion> FlashDevice::firmwareVersion() const {
    const uint8_t* r = m_flash.data() + kVersionRecord;
    if (r[0] != kVersionMagic0 || r[1] != kVersionMagic1)
        return std::nullopt;
    FirmwareVersion v;
    v.version = uint16_t(r[2] | r[3] << 8);
    // A name of ten units has no terminating zero, so the count ends the loop as well.
    for (uint32_t i = 0; i < kVersionNameUnits; ++i) {
        char16_t c = char16_t(r[4 + 2 * i] | r[5 + 2 * i] << 8);
        if (c == 0)
            break;
        v.name.push_back(c);
    }
    return v;
}

} // namespace sim
