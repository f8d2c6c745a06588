/*
 * Answers the vendor requests that read and write the simulated flash and EEPROM. The guard word
 * in value selects the memory, and the request number then selects the operation. Flash is written
 * in two steps: loads fill the staging block, then a program command copies that block to its
 * address. Every check precedes the write, so a refused request changes nothing.
 */
#include "sim/hardware/flash_device.h"

#include <algorithm>
#include <cstring>

namespace sim {

using namespace flash;

namespace {

// Values go low byte first: version 0x0109 is stored as 09 01. All ten name units are written, so
// a short name ends in zeros rather than leftover 0xFF bytes.
void writeVersion(FlashDevice::Flash& f, uint16_t version, std::u16string_view name) {
    uint8_t* r = f.data() + kVersionRecord;
    r[0] = kVersionMagic0;
    r[1] = kVersionMagic1;
    r[2] = uint8_t(version);
    r[3] = uint8_t(version >> 8);
    for (uint32_t i = 0; i < kVersionNameUnits; ++i) {
        char16_t c = i < name.size() ? name[i] : u'\0';
        r[4 + 2 * i] = uint8_t(c);
        r[5 + 2 * i] = uint8_t(c >> 8);
    }
}

} // namespace

// Filling first leaves the bytes behind the version record, from 0x3FF8 on, looking erased.
void writeFirmwareImage(FlashDevice::Flash& f, uint16_t version, std::u16string_view name, uint8_t seed) {
    f.fill(0xFF);
    // Boot loader and firmware bodies: a recognisable, address-dependent pattern.
    for (uint32_t a = 0; a < kVersionRecord; ++a)
        f[a] = uint8_t((a * 7 + seed) ^ (a >> 8));
    writeVersion(f, version, name);
}

void FlashDevice::ship(uint16_t version, std::u16string_view name) {
    writeFirmwareImage(m_flash, version, name, 0x5C);
    m_staging.fill(0);
    m_eeprom.fill(0xFFFF);
    m_eeprom[0] = 0x0001;             // layout version of the EEPROM
    m_eeprom[kDefaultsWord] = 0x0200; // 48 kHz 24 bit duplex, Line 1 (Front)
}

// The staging buffer keeps its contents; restoreStaging sets it separately.
void FlashDevice::restore(const Flash& flashBytes, const Eeprom& eeprom) {
    m_flash = flashBytes;
    m_eeprom = eeprom;
}

bool FlashDevice::vendorOut(uint8_t request, uint16_t value, uint16_t index, std::span<const uint8_t> data) {
    if (value == kEepromGuardWord) {
        // An EEPROM write carries exactly one word, and index counts words, not bytes.
        if (request != kProgramRequest || index >= kEepromWords || data.size() != 2)
            return false;
        m_eeprom[index] = uint16_t(data[0] | data[1] << 8);
        return true;
    }
    if (value != kFlashGuardWord)
        return false;
    if (request == kLoadRequest) {
        // A block may be loaded in pieces, but no piece may reach past its end: at offset 0x108, 8
        // bytes fit and 9 are refused.
        if (index < kStagingBlock || index + data.size() > kStagingBlock + kProgramBytes)
            return false;
        std::copy(data.begin(), data.end(), m_staging.begin() + index);
        return true;
    }
    if (request == kProgramRequest)
        return program(index, data);
    return false;
}

bool FlashDevice::program(uint16_t address, std::span<const uint8_t> command) {
    if (command.size() != 6 || !std::equal(command.begin(), command.begin() + 3, kProgramCommand))
        return false;
    // The address arrives twice, in the request's index and low byte first in the command, and
    // both must agree.
    if (uint16_t(command[3] | command[4] << 8) != address || command[5] != kProgramBytes)
        return false;
    // The 32-bit sum cannot wrap: 0xFFF8 + 16 is 0x10008, not 8. The last address accepted is
    // 0x3FF0.
    if (address < kWindowStart || uint32_t(address) + kProgramBytes > kFlashSize)
        return false;
    std::memcpy(m_flash.data() + address, m_staging.data() + kStagingBlock, kProgramBytes);
    return true;
}

std::optional<size_t> FlashDevice::vendorIn(uint8_t request, uint16_t value, uint16_t index,
                                            std::span<uint8_t> out) {
    if (request != kReadRequest)
        return std::nullopt;
    if (value == kEepromGuardWord) {
        if (index >= kEepromWords || out.size() < 2)
            return std::nullopt;
        out[0] = uint8_t(m_eeprom[index]);
        out[1] = uint8_t(m_eeprom[index] >> 8);
        return size_t(2);
    }
    // The upper bound also keeps kFlashSize - index at 1 or more, so the subtraction below cannot
    // go negative.
    if (value != kFlashGuardWord || index < kWindowStart || index > kWindowEnd)
        return std::nullopt;
    // Reads stop at the end of the flash: a short transfer.
    size_t n = std::min<size_t>({out.size(), kMaxRead, kFlashSize - index});
    std::memcpy(out.data(), m_flash.data() + index, n);
    return n;
}

} // namespace sim
