#pragma once

// The published interface of the flash-update driver kbx3up: its request codes and request
// blocks, the guard words and the address ranges its requests accept. Shared by the driver, the
// programs that talk to it and the simulated update-mode firmware, as a driver's header would be.
// All multi-byte fields are little-endian.

#include <cstddef>
#include <cstdint>

namespace kbx3 {

// Device type FILE_DEVICE_UNKNOWN, buffered, any access; functions 0x800 to 0x80C.
constexpr std::uint32_t IOCTL_KBX3_GET_STRING_DESCRIPTOR = 0x222000;
constexpr std::uint32_t IOCTL_KBX3_GET_DEVICE_DESCRIPTOR = 0x222004;
constexpr std::uint32_t IOCTL_KBX3_GET_CONFIG_DESCRIPTOR = 0x222008;
constexpr std::uint32_t IOCTL_KBX3_WRITE_EEPROM_WORD = 0x222020;
constexpr std::uint32_t IOCTL_KBX3_READ_EEPROM_WORD = 0x222024;
constexpr std::uint32_t IOCTL_KBX3_LOAD_BUFFER = 0x222028;
constexpr std::uint32_t IOCTL_KBX3_PROG_BUFFER = 0x22202C;
constexpr std::uint32_t IOCTL_KBX3_READ_FLASH = 0x222030;

// The driver's device and the link programs may open it by ("\\.\KBX3Update").
inline constexpr char kDeviceName[] = "\\Device\\KBX3Update";
inline constexpr char kLinkName[] = "\\DosDevices\\KBX3Update";
inline constexpr const char* kProgramPath = "\\\\.\\KBX3Update";

// The first eight bytes mirror a USB setup packet, except that wIndex comes before wValue. Every
// field sits at its natural alignment, so no packing is needed.
struct FlashRequest {
    std::uint8_t bmRequestType; // 0x40 load and program, 0xC0 read
    std::uint8_t bRequest;      // 1 load, 5 program, 0x85 read
    std::uint16_t wIndex;       // staging offset (load) or flash address (program, read)
    std::uint16_t wValue;       // the flash guard word
    std::uint16_t wLength;      // bytes of Data sent (load, program) or bytes to read back
    std::uint8_t Data[8];
};

struct EepromWordRequest {
    std::uint16_t Address;
    std::uint16_t Value; // write: the word; read: receives the word
};
static_assert(sizeof(FlashRequest) == 16 && offsetof(FlashRequest, wValue) == 4 &&
              offsetof(FlashRequest, Data) == 8);
static_assert(sizeof(EepromWordRequest) == 4);

// Guard words: the device obeys flash and EEPROM commands only with these in wValue.
constexpr std::uint16_t kFlashGuardWord = 0xF1A5;
constexpr std::uint16_t kEepromGuardWord = 0xEE9A;

constexpr std::uint8_t kRequestTypeOut = 0x40; // vendor, host to device, device recipient
constexpr std::uint8_t kRequestTypeIn = 0xC0;  // vendor, device to host
constexpr std::uint8_t kLoadRequest = 1;
constexpr std::uint8_t kProgramRequest = 5;
constexpr std::uint8_t kReadRequest = 0x85;

constexpr std::uint16_t kStagingFirst = 0x100; // load offsets accepted: 0x100 to 0x108
constexpr std::uint16_t kStagingLast = 0x108;
constexpr std::uint16_t kFlashFirst = 0x800; // program and read addresses accepted: 0x800 to 0x3FFF
constexpr std::uint16_t kFlashLast = 0x3FFF;
constexpr std::uint16_t kMaxRead = 128;
constexpr std::uint16_t kProgramBytes = 16; // staged bytes one program command writes

// The program command a program request carries in Data (wLength 6): 12, 9, 1, the flash
// address low and high byte, and 16.
constexpr std::uint8_t kProgramCommand[3] = {12, 9, 1};

} // namespace kbx3
