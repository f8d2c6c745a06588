#pragma once

// A program's side of the flash-update driver: opens the driver's device and speaks its requests
// (platform/kbx3/kbx3.h) through deviceIoControl, one synchronous request at a time.
//
// update() runs the staging cycle over an image of the flash window (image[0] belongs at 0x800):
// per block of 16 bytes two 8-byte loads into the staging buffer at 0x100 and 0x108, then one
// program command at the block's address, pausing after each as the device needs (Pacing). The
// last block is padded with 0xFF. An empty image, or one longer than the window, is refused
// before anything is sent; a failed request ends the update with an error naming the address.
//
// Threads: one thread at a time per client. Ownership: the client owns its handle.

#include "platform/base/error.h"
#include "platform/kernel/handle.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace flashtool {

struct Pacing {
    std::function<void(std::uint32_t ms)> wait;
    std::uint32_t afterLoadMs = 5;
    std::uint32_t afterProgramMs = 10;
};
// Real-time pauses.
Pacing realTimePacing();

class FlashClient {
public:
    // "\\.\KBX3Update" reaches the driver's device by its link.
    static platform::ErrorOr<FlashClient> open(const std::string& path = "\\\\.\\KBX3Update");
    FlashClient(FlashClient&& other) noexcept;
    FlashClient& operator=(FlashClient&&) = delete;
    ~FlashClient();

    platform::ErrorOr<std::vector<std::uint8_t>> deviceDescriptor();
    platform::ErrorOr<std::vector<std::uint8_t>> configurationDescriptor();
    platform::ErrorOr<std::u16string> string(std::uint8_t index);
    platform::ErrorOr<std::uint16_t> readEepromWord(std::uint16_t address);
    platform::ErrorOr<void> writeEepromWord(std::uint16_t address, std::uint16_t value);
    // Up to 128 bytes of flash.
    platform::ErrorOr<std::vector<std::uint8_t>> read(std::uint16_t address, std::uint16_t length);

    // `progress` hears the blocks programmed so far and the number of blocks.
    platform::ErrorOr<void> update(std::span<const std::uint8_t> image, const Pacing& pacing,
                                   const std::function<void(std::size_t, std::size_t)>& progress = {});
    // The image offsets whose flash byte differs.
    platform::ErrorOr<std::vector<std::size_t>> verify(std::span<const std::uint8_t> image);

private:
    explicit FlashClient(platform::Handle handle) : m_handle(handle) {}
    platform::ErrorOr<std::uint32_t> request(std::uint32_t code, const void* in, std::uint32_t inLength,
                                             void* out, std::uint32_t outLength);

    platform::Handle m_handle;
};

// The flash window's bytes of a firmware file, which is an image of the whole flash from address 0.
std::vector<std::uint8_t> windowOfFile(const std::vector<std::uint8_t>& file);

} // namespace flashtool
