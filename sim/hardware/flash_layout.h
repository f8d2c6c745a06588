#pragma once

// Where things live in the interface's firmware-update personality (mode 6).
//
// Flash, 16 KiB:
//   0x0000..0x07FF  boot loader; never programmed by an update
//   0x0800..0x3FFF  programmable window: the firmware
//   0x3FE0..0x3FF7  firmware version record, inside the window so that new firmware brings its own:
//                     +0  "AV" (0x41 0x56)
//                     +2  u16 little-endian version, high byte major, low byte minor
//                     +4  UTF-16LE name, 10 code units, zero-padded
// Staging buffer: device RAM; loads land at offsets 0x100..0x10F, a program command copies those
// 16 bytes into flash.
// EEPROM: 64 words; word 1 holds the power-on defaults (high byte mode index, low byte input).
// Guard words travel in wValue of every vendor request; the device ignores requests without them.
// Their values, the request numbers and the staging and flash windows are the driver's published
// ones (platform/kbx3/kbx3.h).
//
// Timing: after a program command the flash is busy for kProgramBusyMs, after an EEPROM write the
// EEPROM for kEepromBusyMs; the firmware answers no control request meanwhile (the bus retries it
// until the device is ready).

#include "platform/kbx3/kbx3.h"

#include <cstdint>

namespace sim::flash {

inline constexpr uint32_t kFlashSize = 0x4000;
inline constexpr uint16_t kWindowStart = kbx3::kFlashFirst;
inline constexpr uint16_t kWindowEnd = kbx3::kFlashLast; // inclusive
inline constexpr uint16_t kVersionRecord = 0x3FE0;
inline constexpr uint8_t kVersionMagic0 = 0x41;
inline constexpr uint8_t kVersionMagic1 = 0x56;
inline constexpr uint32_t kVersionNameUnits = 10;

inline constexpr uint32_t kStagingSize = 0x200;
inline constexpr uint16_t kStagingBlock = kbx3::kStagingFirst;
inline constexpr uint16_t kProgramBytes = kbx3::kProgramBytes;

inline constexpr uint32_t kEepromWords = 64;
inline constexpr uint16_t kDefaultsWord = 1;

inline constexpr uint16_t kFlashGuardWord = kbx3::kFlashGuardWord;
inline constexpr uint16_t kEepromGuardWord = kbx3::kEepromGuardWord;

inline constexpr uint8_t kLoadRequest = kbx3::kLoadRequest;
inline constexpr uint8_t kProgramRequest = kbx3::kProgramRequest;
inline constexpr uint8_t kReadRequest = kbx3::kReadRequest;
inline constexpr const uint8_t (&kProgramCommand)[3] = kbx3::kProgramCommand;
inline constexpr uint32_t kMaxRead = kbx3::kMaxRead;

// The firmware every interface leaves the factory with.
inline constexpr uint16_t kShippedVersion = 0x0109;
inline constexpr const char16_t* kShippedName = u"ARCUS12";

inline constexpr uint32_t kProgramBusyMs = 8;
inline constexpr uint32_t kEepromBusyMs = 4;

} // namespace sim::flash
