#pragma once

// The interface's flash, staging buffer and EEPROM, and the vendor requests that reach them in the
// firmware-update mode (see flash_layout.h for addresses and the version record). The kernel side
// calls vendorOut/vendorIn one request at a time; the firmware version is read by the audio
// personalities through firmwareVersion().
//
// The requests and ship() (flash_device.cpp) allocate nothing and need no runtime, so the
// simulated USB bus for Windows (sim/winbus/) compiles them into its kernel driver; what builds or
// reads version records as strings is in flash_firmware.cpp, for programs.

#include "sim/hardware/flash_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

struct FirmwareVersion {
    uint16_t version = 0; // high byte major, low byte minor
    std::u16string name;  // at most 10 code units
    bool operator==(const FirmwareVersion&) const = default;
};

class FlashDevice {
public:
    using Flash = std::array<uint8_t, flash::kFlashSize>;
    using Eeprom = std::array<uint16_t, flash::kEepromWords>;
    using Staging = std::array<uint8_t, flash::kStagingSize>;

    // Shipped state: boot loader, a firmware image with the given version, default EEPROM.
    static FlashDevice withFirmware(const FirmwareVersion& version);
    // The same, made in place (a kernel stack has no room for a device by value).
    void ship(uint16_t version, std::u16string_view name);
    // A device whose window is erased (0xFF): it enumerates as the boot loader and has no version.
    static FlashDevice blank();

    // Host-to-device vendor request; false is a stall (nothing changed).
    bool vendorOut(uint8_t request, uint16_t value, uint16_t index, std::span<const uint8_t> data);
    // Device-to-host vendor request; the bytes returned (possibly fewer than asked), or none on a stall.
    std::optional<size_t> vendorIn(uint8_t request, uint16_t value, uint16_t index, std::span<uint8_t> out);

    std::optional<FirmwareVersion> firmwareVersion() const;

    const Flash& flashBytes() const { return m_flash; }
    const Eeprom& eeprom() const { return m_eeprom; }
    void restore(const Flash& flashBytes, const Eeprom& eeprom);
    // The staging buffer is the device's RAM: whatever loaded it, a program command takes it.
    const Staging& staging() const { return m_staging; }
    void restoreStaging(const Staging& staging) { m_staging = staging; }

private:
    bool program(uint16_t address, std::span<const uint8_t> command);

    Flash m_flash{};
    Staging m_staging{};
    Eeprom m_eeprom{};
};

// A firmware file image of the whole flash (address 0 on) carrying the given version.
FlashDevice::Flash makeFirmwareImage(const FirmwareVersion& version, uint8_t seed);
// The same, written in place; the name is cut to the record's 10 units.
void writeFirmwareImage(FlashDevice::Flash& image, uint16_t version, std::u16string_view name, uint8_t seed);

} // namespace sim
