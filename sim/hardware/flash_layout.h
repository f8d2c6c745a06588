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

#include <cstdint>

namespace sim::flash {

inline constexpr uint32_t kFlashSize = 0x4000;
inline constexpr uint16_t kWindowStart = 0x0800;
inline constexpr uint16_t kWindowEnd = 0x3FFF; // inclusive
inline constexpr uint16_t kVersionRecord = 0x3FE0;
inline constexpr uint8_t kVersionMagic0 = 0x41;
inline constexpr uint8_t kVersionMagic1 = 0x56;
inline constexpr uint32_t kVersionNameUnits = 10;

inline constexpr uint32_t kStagingSize = 0x200;
inline constexpr uint16_t kStagingBlock = 0x100;
inline constexpr uint16_t kProgramBytes = 16;

inline constexpr uint32_t kEepromWords = 64;
inline constexpr uint16_t kDefaultsWord = 1;

inline constexpr uint16_t kFlashGuardWord = 0xF1A5;
inline constexpr uint16_t kEepromGuardWord = 0xEE9A;

inline constexpr uint8_t kLoadRequest = 1;
inline constexpr uint8_t kProgramRequest = 5;
inline constexpr uint8_t kReadRequest = 0x85;
inline constexpr uint8_t kProgramCommand[3] = {12, 9, 1};
inline constexpr uint32_t kMaxRead = 128;

} // namespace sim::flash
