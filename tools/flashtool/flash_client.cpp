/*
 * Turns calls for reading, programming and checking an interface's flash into device control
 * requests on one open handle. Each exchange passes through request(), which makes an error of a
 * failed call and otherwise hands back the byte count that the readers use to trim or check their
 * buffers. Firmware goes through windowOfFile(), then update(), then verify(), with offsets
 * counted from the start of the flash window. The client keeps nothing between calls except the
 * handle.
 */
#include "tools/flashtool/flash_client.h"

#include "platform/base/lasterror.h"
#include "platform/devices/deviceio.h"
#include "platform/kbx3/kbx3.h"
#include "platform/time/time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace flashtool {

using namespace platform;

namespace {

constexpr std::size_t kWindowBytes = kbx3::kFlashLast + 1 - kbx3::kFlashFirst;
constexpr std::uint16_t kChunk = 8;

// digits is a minimum width: hex(0x810, 4) gives 0x0810. The buffer has room for up to 13 digits
// beside the prefix and the terminator.
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Puts the guard word into each flash request and zeroes Data, so callers set just the payload
// bytes they use.
kbx3::FlashRequest flashRequest(std::uint8_t type, std::uint8_t request, std::uint16_t index,
                                std::uint16_t length) {
    return kbx3::FlashRequest{type, request, index, kbx3::kFlashGuardWord, length, {}};
}

} // namespace

Pacing realTimePacing() {
    return Pacing{[](std::uint32_t ms) { sleepMs(ms); }};
}

ErrorOr<FlashClient> FlashClient::open(const std::string& path) {
    Handle handle = createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE)
        return Error("cannot open " + path + " (error " + std::to_string(lastError()) +
                     "): is the interface plugged in, in its update mode?");
    return FlashClient(handle);
}

// Leaves INVALID_HANDLE_VALUE in the source, so only one of the two destructors closes the handle.
FlashClient::FlashClient(FlashClient&& other) noexcept
    : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}

FlashClient::~FlashClient() {
    if (m_handle != INVALID_HANDLE_VALUE)
        closeHandle(m_handle);
}

// With a null overlapped argument the call blocks until the driver completes it. The returned
// count can be lower than outLength, so callers must look at it before using the buffer.
ErrorOr<std::uint32_t> FlashClient::request(std::uint32_t code, const void* in, std::uint32_t inLength,
                                            void* out, std::uint32_t outLength) {
    std::uint32_t returned = 0;
    if (!deviceIoControl(m_handle, code, in, inLength, out, outLength, &returned, nullptr))
        return Error("request " + hex(code, 6) + " failed (error " + std::to_string(lastError()) + ")");
    return returned;
}

ErrorOr<std::vector<std::uint8_t>> FlashClient::deviceDescriptor() {
    std::vector<std::uint8_t> out(18);
    // The request fills the buffer before resize() cuts it to the bytes that came back. The result
    // can therefore be shorter than 18 bytes, and callers must test its size before indexing.
    out.resize(TRY(request(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, nullptr, 0, out.data(), 18)));
    return out;
}

ErrorOr<std::vector<std::uint8_t>> FlashClient::configurationDescriptor() {
    // A configuration descriptor states its total length in 16 bits, so this holds the longest
    // one.
    std::vector<std::uint8_t> out(0xFFFF);
    out.resize(TRY(request(kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR, nullptr, 0, out.data(), 0xFFFF)));
    return out;
}

ErrorOr<std::u16string> FlashClient::string(std::uint8_t index) {
    std::uint8_t in[4] = {index, 0, 0, 0};
    std::uint8_t out[256];
    std::uint32_t n = TRY(request(kbx3::IOCTL_KBX3_GET_STRING_DESCRIPTOR, in, sizeof in, out, sizeof out));
    std::u16string text;
    // Pairs bytes low first. Testing i + 1 drops an odd last byte: 5 bytes give two characters.
    for (std::uint32_t i = 0; i + 1 < n; i += 2)
        text.push_back(char16_t(out[i] | out[i + 1] << 8));
    return text;
}

ErrorOr<std::uint16_t> FlashClient::readEepromWord(std::uint16_t address) {
    kbx3::EepromWordRequest r{address, 0};
    std::uint8_t out[4] = {};
    std::memcpy(out, &r, sizeof r);
    if (TRY(request(kbx3::IOCTL_KBX3_READ_EEPROM_WORD, &r, sizeof r, out, 2)) != 2)
        return Error("the EEPROM word at " + std::to_string(address) + " did not come back");
    return std::uint16_t(out[0] | out[1] << 8);
}

ErrorOr<void> FlashClient::writeEepromWord(std::uint16_t address, std::uint16_t value) {
    kbx3::EepromWordRequest r{address, value};
    TRY(request(kbx3::IOCTL_KBX3_WRITE_EEPROM_WORD, &r, sizeof r, nullptr, 0));
    return {};
}

ErrorOr<std::vector<std::uint8_t>> FlashClient::read(std::uint16_t address, std::uint16_t length) {
    kbx3::FlashRequest r = flashRequest(kbx3::kRequestTypeIn, kbx3::kReadRequest, address, length);
    // At least one byte is allocated so that data() points at real storage even when length is 0.
    std::vector<std::uint8_t> out(std::max<std::size_t>(length, 1));
    std::uint32_t n = TRY(request(kbx3::IOCTL_KBX3_READ_FLASH, &r, sizeof r, out.data(), length));
    out.resize(n);
    return out;
}

ErrorOr<void> FlashClient::update(std::span<const std::uint8_t> image, const Pacing& pacing,
                                  const std::function<void(std::size_t, std::size_t)>& progress) {
    if (image.empty())
        return Error("the image is empty: a firmware file holds more than its first 2048 bytes");
    if (image.size() > kWindowBytes)
        return Error("the image has " + std::to_string(image.size()) + " bytes; the flash takes " +
                     std::to_string(kWindowBytes) + " from 0x0800");
    // Rounds up so that a partial block is programmed too: 20 bytes give (20 + 15) / 16 = 2
    // blocks.
    std::size_t blocks = (image.size() + kbx3::kProgramBytes - 1) / kbx3::kProgramBytes;
    for (std::size_t block = 0; block < blocks; ++block) {
        std::uint16_t address = std::uint16_t(kbx3::kFlashFirst + block * kbx3::kProgramBytes);
        // A failed load is also reported with the block's flash address, not the staging address,
        // so the message shows how far programming got.
        auto failed = [&](const Error& e) {
            return Error("programming failed at " + hex(address, 4) + ": " + e.message());
        };
        for (std::uint16_t half = 0; half < 2; ++half) {
            kbx3::FlashRequest load =
                flashRequest(kbx3::kRequestTypeOut, kbx3::kLoadRequest,
                             std::uint16_t(kbx3::kStagingFirst + half * kChunk), kChunk);
            std::size_t at = block * kbx3::kProgramBytes + half * kChunk;
            // For a 20-byte image, block 1 starts at offset 16: its first load carries bytes 16 to
            // 19 and four 0xFF, its second eight 0xFF.
            for (std::size_t i = 0; i < kChunk; ++i)
                load.Data[i] = at + i < image.size() ? image[at + i] : 0xFF;
            if (auto sent = request(kbx3::IOCTL_KBX3_LOAD_BUFFER, &load, sizeof load, nullptr, 0);
                sent.isError())
                return failed(sent.error());
            // wait must hold a function, since calling an empty std::function throws.
            pacing.wait(pacing.afterLoadMs);
        }
        // Must follow both loads, because it programs what they staged. The address goes low byte
        // first: block 1 at 0x0810 sends 0x10, then 0x08.
        kbx3::FlashRequest program = flashRequest(kbx3::kRequestTypeOut, kbx3::kProgramRequest, address, 6);
        const std::uint8_t command[6] = {kbx3::kProgramCommand[0],   kbx3::kProgramCommand[1],
                                         kbx3::kProgramCommand[2],   std::uint8_t(address),
                                         std::uint8_t(address >> 8), kbx3::kProgramBytes};
        std::memcpy(program.Data, command, sizeof command);
        // Returning here undoes nothing: blocks programmed earlier keep their new contents.
        if (auto sent = request(kbx3::IOCTL_KBX3_PROG_BUFFER, &program, sizeof program, nullptr, 0);
            sent.isError())
            return failed(sent.error());
        pacing.wait(pacing.afterProgramMs);
        if (progress)
            progress(block + 1, blocks);
    }
    return {};
}

ErrorOr<std::vector<std::size_t>> FlashClient::verify(std::span<const std::uint8_t> image) {
    if (image.size() > kWindowBytes)
        return Error("the image is longer than the flash window");
    std::vector<std::size_t> differing;
    // The last read is cut to what is left: 300 bytes are read as 128, 128 and 44.
    for (std::size_t at = 0; at < image.size(); at += kbx3::kMaxRead) {
        std::uint16_t length = std::uint16_t(std::min<std::size_t>(kbx3::kMaxRead, image.size() - at));
        auto bytes = TRY(read(std::uint16_t(kbx3::kFlashFirst + at), length));
        // The comparison below indexes up to length, so a short read has to stop here.
        if (bytes.size() != length)
            return Error("the flash at " + hex(unsigned(kbx3::kFlashFirst + at), 4) + " gave " +
                         std::to_string(bytes.size()) + " bytes, not " + std::to_string(length));
        for (std::size_t i = 0; i < length; ++i)
            if (bytes[i] != image[at + i])
                differing.push_back(at + i);
    }
    return differing;
}

// A file that ends at or before the window start gives an empty vector, which update() refuses.
// The test also keeps the begin() offset from passing end().
std::vector<std::uint8_t> windowOfFile(const std::vector<std::uint8_t>& file) {
    if (file.size() <= kbx3::kFlashFirst)
        return {};
    return std::vector<std::uint8_t>(file.begin() + kbx3::kFlashFirst, file.end());
}

} // namespace flashtool
