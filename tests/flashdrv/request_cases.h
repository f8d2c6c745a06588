#pragma once

// The flash-update driver's device-control requests with bad lengths and fields, and those beside
// them that pass, each with what the driver answers: one table for both builds of the driver, the
// one on the Linux kernel model (request_test.cpp) and the native one under Wine
// (tests/windows/flashprobe.cpp, judged by tests/windows/flash_wine_test.cpp). Plain data and the
// request blocks the tests build; nothing of either kernel.

#include "platform/kbx3/kbx3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash_test {

// The statuses the cases expect, as the system numbers them.
namespace status {
constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kUnsuccessful = std::int32_t(0xC0000001);
constexpr std::int32_t kInvalidParameter = std::int32_t(0xC000000D);
constexpr std::int32_t kDeviceDataError = std::int32_t(0xC000009C);
} // namespace status

struct RequestCase {
    const char* what;
    std::uint32_t code;
    std::vector<std::uint8_t> in;
    std::uint32_t outLength;
    std::int32_t status;
    std::size_t transfers; // vendor transfers it makes
    std::size_t returned;  // bytes of output
};

// In the order they run, on a started interface in the update mode with its shipped firmware;
// none of them changes the flash.
std::vector<RequestCase> requestCases();

std::vector<std::uint8_t> bytesOf(const kbx3::FlashRequest& request,
                                  std::size_t length = sizeof(kbx3::FlashRequest));
kbx3::FlashRequest loadRequest(std::uint16_t offset, const std::uint8_t* data, std::uint16_t length = 8);
kbx3::FlashRequest programRequest(std::uint16_t address);
kbx3::FlashRequest readRequest(std::uint16_t address, std::uint16_t length = 128);
std::vector<std::uint8_t> eepromRequest(std::uint16_t address, std::uint16_t value = 0);

} // namespace flash_test
