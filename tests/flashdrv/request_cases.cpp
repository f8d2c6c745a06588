/*
 * Supplies a table of device-control requests, each with the result expected of it, and the
 * builders that make their bytes. The builders fill in a well-formed request from an address or
 * offset; bytesOf() turns it into raw bytes of any length. The table starts from these valid
 * requests and spoils one thing at a time, through withLength(), with() or a shortened length, so
 * that a refusal can be traced to a single rule.
 */
#include "tests/flashdrv/request_cases.h"

#include <algorithm>
#include <cstring>

namespace flash_test {

using namespace kbx3;

namespace {

// Changes only the length the request names; the number of bytes handed over stays that of a whole
// request.
std::vector<uint8_t> withLength(const FlashRequest& r, uint16_t wLength) {
    FlashRequest copy = r;
    copy.wLength = wLength;
    return bytesOf(copy);
}

// Works on its own copy, so a builder's result can be passed straight in. `change` is a plain
// function pointer and takes only lambdas without captures.
FlashRequest with(FlashRequest r, void (*change)(FlashRequest&)) {
    change(r);
    return r;
}

} // namespace

// Most cases sit in pairs on either side of a limit. Reads are accepted from 0x800 to 0x3FFF, with
// 0x7FF and 0x4000 refused, and for up to 128 bytes, with 129 refused. Loads of eight bytes are
// accepted at 0x100 and 0x108 but not at 0xFF or 0x109, so the last accepted one ends just before
// 0x110. Programming is refused at the same two addresses as reading.
std::vector<RequestCase> requestCases() {
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The low two bits of a control code are its transfer type, so 0x222031 asks for type 1. The
    // last value of a row is the count of bytes returned, above 0 only for the two reads that
    // deliver data. A successful status alone does not mean data: the EEPROM read into 1 byte
    // succeeds and returns nothing.
    return {
        {"unknown code", 0x222010, bytesOf(readRequest(0x800)), 128, status::kInvalidParameter, 0, 0},
        {"a known function with another transfer type", 0x222031, bytesOf(readRequest(0x800)), 128,
         status::kInvalidParameter, 0, 0},
        {"read of 0 bytes", IOCTL_KBX3_READ_FLASH, withLength(readRequest(0x800), 0), 0, status::kSuccess, 1,
         0},
        {"read of 128 bytes", IOCTL_KBX3_READ_FLASH, bytesOf(readRequest(0x800)), 128, status::kSuccess, 1,
         128},
        {"read of 129 bytes", IOCTL_KBX3_READ_FLASH, withLength(readRequest(0x800), 129), 129,
         status::kInvalidParameter, 0, 0},
        {"read at 0x7FF", IOCTL_KBX3_READ_FLASH, bytesOf(readRequest(0x7FF)), 128, status::kInvalidParameter,
         0, 0},
        {"read at 0x4000", IOCTL_KBX3_READ_FLASH, bytesOf(readRequest(0x4000)), 128,
         status::kInvalidParameter, 0, 0},
        {"read at 0x3FFF", IOCTL_KBX3_READ_FLASH, withLength(readRequest(0x3FFF), 1), 1, status::kSuccess, 1,
         1},
        {"read into a buffer shorter than wLength", IOCTL_KBX3_READ_FLASH, bytesOf(readRequest(0x800)), 127,
         status::kInvalidParameter, 1, 0},
        {"read request of 15 bytes", IOCTL_KBX3_READ_FLASH, bytesOf(readRequest(0x800), 15), 128,
         status::kInvalidParameter, 0, 0},
        {"read without the guard word", IOCTL_KBX3_READ_FLASH,
         bytesOf(with(readRequest(0x800), [](FlashRequest& r) { r.wValue = kEepromGuardWord; })), 128,
         status::kInvalidParameter, 0, 0},
        {"read with the load's request type", IOCTL_KBX3_READ_FLASH,
         bytesOf(with(readRequest(0x800), [](FlashRequest& r) { r.bmRequestType = 0x40; })), 128,
         status::kInvalidParameter, 0, 0},
        {"load at 0x100", IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x100, eight)), 0, status::kSuccess, 1,
         0},
        {"load at 0x108", IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x108, eight)), 0, status::kSuccess, 1,
         0},
        {"load at 0x109", IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x109, eight)), 0,
         status::kInvalidParameter, 0, 0},
        {"load at 0xFF", IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0xFF, eight)), 0,
         status::kInvalidParameter, 0, 0},
        {"load of 15 bytes", IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x100, eight), 15), 0,
         status::kInvalidParameter, 0, 0},
        {"load naming more data than it carries", IOCTL_KBX3_LOAD_BUFFER,
         bytesOf(loadRequest(0x100, eight, 9)), 0, status::kInvalidParameter, 0, 0},
        {"load with a program's bRequest", IOCTL_KBX3_LOAD_BUFFER,
         bytesOf(with(loadRequest(0x100, eight), [](FlashRequest& r) { r.bRequest = kProgramRequest; })), 0,
         status::kInvalidParameter, 0, 0},
        {"program at 0x7FF", IOCTL_KBX3_PROG_BUFFER, bytesOf(programRequest(0x7FF)), 0,
         status::kInvalidParameter, 0, 0},
        {"program at 0x4000", IOCTL_KBX3_PROG_BUFFER, bytesOf(programRequest(0x4000)), 0,
         status::kInvalidParameter, 0, 0},
        {"program of 15 bytes", IOCTL_KBX3_PROG_BUFFER, bytesOf(programRequest(0x800), 15), 0,
         status::kInvalidParameter, 0, 0},
        {"program without the guard word", IOCTL_KBX3_PROG_BUFFER,
         bytesOf(with(programRequest(0x800), [](FlashRequest& r) { r.wValue = 0; })), 0,
         status::kInvalidParameter, 0, 0},
        {"EEPROM write of 3 bytes",
         IOCTL_KBX3_WRITE_EEPROM_WORD,
         {1, 0, 5},
         0,
         status::kInvalidParameter,
         0,
         0},
        {"EEPROM read of 3 bytes",
         IOCTL_KBX3_READ_EEPROM_WORD,
         {1, 0, 5},
         2,
         status::kInvalidParameter,
         0,
         0},
        {"EEPROM read into 1 byte", IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 1, status::kSuccess, 1, 0},
        {"EEPROM read past the EEPROM", IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(64), 2,
         status::kUnsuccessful, 1, 0},
        {"device descriptor into 17 bytes",
         IOCTL_KBX3_GET_DEVICE_DESCRIPTOR,
         {},
         17,
         status::kInvalidParameter,
         0,
         0},
        {"string descriptor with 3 bytes of input",
         IOCTL_KBX3_GET_STRING_DESCRIPTOR,
         {2, 0, 0},
         64,
         status::kInvalidParameter,
         0,
         0},
        {"string descriptor the device does not have",
         IOCTL_KBX3_GET_STRING_DESCRIPTOR,
         {9, 0, 0, 0},
         64,
         status::kDeviceDataError,
         0,
         0},
    };
}

// A length below the size of the request cuts off its end, as the 15-byte cases do; a greater one
// is filled up with zeros.
std::vector<std::uint8_t> bytesOf(const kbx3::FlashRequest& request, std::size_t length) {
    std::uint8_t whole[sizeof request];
    std::memcpy(whole, &request, sizeof request);
    std::vector<std::uint8_t> bytes(length, 0);
    std::copy_n(whole, std::min(length, sizeof whole), bytes.begin());
    return bytes;
}

// `length` goes into the request as given, even if it is more than Data can hold. Without `data`
// the bytes stay zero.
kbx3::FlashRequest loadRequest(std::uint16_t offset, const std::uint8_t* data, std::uint16_t length) {
    kbx3::FlashRequest r{
        kbx3::kRequestTypeOut, kbx3::kLoadRequest, offset, kbx3::kFlashGuardWord, length, {}};
    // Only the copy is limited: a length of 9 copies eight bytes while the request still names
    // nine. `data` must point to at least that many bytes.
    if (data)
        std::memcpy(r.Data, data, std::min<std::size_t>(length, sizeof r.Data));
    return r;
}

kbx3::FlashRequest programRequest(std::uint16_t address) {
    // The address stands in the request twice, the second time within the data with its low byte
    // first: 0x7FF becomes 0xFF, 0x07. The length of 6 leaves the last two zeros of the data
    // uncounted.
    return {kbx3::kRequestTypeOut,
            kbx3::kProgramRequest,
            address,
            kbx3::kFlashGuardWord,
            6,
            {12, 9, 1, std::uint8_t(address), std::uint8_t(address >> 8), 16, 0, 0}};
}

kbx3::FlashRequest readRequest(std::uint16_t address, std::uint16_t length) {
    // Here the length is the number of bytes wanted back, not the number in Data, so it may well
    // exceed the size of that field.
    return {kbx3::kRequestTypeIn, kbx3::kReadRequest, address, kbx3::kFlashGuardWord, length, {12}};
}

std::vector<std::uint8_t> eepromRequest(std::uint16_t address, std::uint16_t value) {
    // Both words go low byte first, so address 64 gives 64, 0. The result always has four bytes,
    // which is why the table writes out its 3-byte requests by hand.
    return {std::uint8_t(address), std::uint8_t(address >> 8), std::uint8_t(value), std::uint8_t(value >> 8)};
}

} // namespace flash_test
