/*
 * Encodes parsed USB descriptors into the fixed-size record the driver hands out and checks the
 * result. The first test reads raw bytes at computed offsets, so a shifted field shows even if
 * encoder and struct agree with each other. The second goes through the struct's fields to check
 * that input beyond the record's capacity is cut off.
 */
#include "platform/kzaudio/kzaudio.h"
#include "sim/catalog/products.h"
#include "sim/kernel/descriptor_block.h"
#include "sim/usb/descriptor_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace sim;
using namespace kzaudio;

namespace {

// Copied bytewise so that any offset works without regard to alignment; the value is taken in the
// host's byte order.
uint32_t u32At(const uint8_t* b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}
// Low byte first: the bytes 2A 1D give 0x1D2A.
uint16_t u16At(const uint8_t* b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Offsets of the record as the driver library reads it.
constexpr size_t kConfiguration = 32844, kInterface = 3284, kAlternate = 164;
// Adds an 8-byte device header and a 4-byte header for each configuration and interface passed
// through. The sizes nest: 4 + 20 × 164 = 3284 and 4 + 10 × 3284 = 32844. For (0, 1, 2) the result
// is 8 + 4 + 3284 + 4 + 328 = 3628.
size_t alternateAt(size_t c, size_t i, size_t a) {
    return 8 + c * kConfiguration + 4 + i * kInterface + 4 + a * kAlternate;
}

} // namespace

TEST(DescriptorBlock, ModeFiveLandsAtTheRecordOffsets) {
    const Product* arcus = findProduct("arcus12");
    auto parsed = parseDescriptors(descriptorsOf(*arcus, *findPersonality(*arcus, 5)));
    ASSERT_FALSE(parsed.isError());
    auto block = std::make_unique<DescriptorBlock>();
    // A non-zero fill makes any byte the encoder fails to write visible; on fresh zeroed memory
    // the last check would prove nothing.
    std::memset(block.get(), 0xEE, sizeof *block);
    encodeDescriptorBlock(parsed.value(), *block);
    const auto* b = reinterpret_cast<const uint8_t*>(block.get());
    EXPECT_EQ(u16At(b, 0), 0x1D2A);
    EXPECT_EQ(u16At(b, 2), 0x0014);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[8 + 1], 3);                  // configuration 0: control, playback, recording
    EXPECT_EQ(b[8 + kConfiguration + 1], 3); // configuration 1 likewise
    EXPECT_EQ(b[8 + 4 + kInterface + 2], 3); // playback: zero bandwidth, 16 bit, 24 bit

    size_t alt = alternateAt(0, 1, 2); // 6 channels of 24 bit
    EXPECT_EQ(b[alt + 1], 1);
    EXPECT_EQ(b[alt + 4], 24);
    EXPECT_EQ(b[alt + 5], 6);
    EXPECT_EQ(b[alt + 6], 0);
    EXPECT_EQ(u32At(b, alt + 8), 44100u);
    EXPECT_EQ(u32At(b, alt + 12), 48000u);
    EXPECT_EQ(b[alt + 16], 2);
    EXPECT_EQ(u32At(b, alt + 20), 44100u);
    EXPECT_EQ(u32At(b, alt + 24), 48000u);
    // The rate list starts at 20 and has room for 20 entries of 4 bytes, so the endpoints begin at
    // 100.
    EXPECT_EQ(b[alt + 100], 0x01);
    // 49 frames of 6 channels at 3 bytes each: 882 bytes.
    EXPECT_EQ(u16At(b, alt + 102), 49 * 18);

    size_t rec = alternateAt(1, 2, 1); // second configuration, recording, 2 × 24 bit at 88.2/96 kHz
    EXPECT_EQ(b[rec + 4], 24);
    EXPECT_EQ(b[rec + 5], 2);
    EXPECT_EQ(u32At(b, rec + 20), 88200u);
    EXPECT_EQ(b[rec + 100], 0x82);
    EXPECT_EQ(b[alternateAt(0, 1, 0) + 1], 0);    // zero bandwidth: no endpoint
    EXPECT_EQ(b[sizeof(DescriptorBlock) - 1], 0); // the rest is zeroed, not left as it was
}

// Every count is set above its limit: 5 configurations become 4, 12 interfaces 10, 23 alternate
// settings 20, 6 endpoints 4 and 25 rates 20. The last slot at each level is inspected, and rate
// 19 being 8019 shows that the first entries are kept in order.
TEST(DescriptorBlock, WhatExceedsTheRecordIsLeftOut) {
    ParsedDevice device;
    device.vendorId = 1;
    AudioFormat many;
    many.bitResolution = 16;
    many.channels = 2;
    for (uint32_t r = 0; r < 25; ++r)
        many.rates.push_back(8000 + r);
    ParsedAlternateSetting alt;
    alt.format = many;
    alt.endpoints.assign(6, ParsedEndpoint{0x81, 100});
    ParsedInterface iface;
    iface.alternateSettings.assign(23, alt);
    ParsedConfiguration config;
    config.interfaces.assign(12, iface);
    device.configurations.assign(5, config);
    auto block = std::make_unique<DescriptorBlock>();
    encodeDescriptorBlock(device, *block);
    EXPECT_EQ(block->configurationCount, 4);
    const auto& last = block->configurations[3].interfaces[9];
    EXPECT_EQ(block->configurations[3].interfaceCount, 10);
    EXPECT_EQ(last.alternateSettingCount, 20);
    EXPECT_EQ(last.alternateSettings[19].endpointCount, 4);
    EXPECT_EQ(last.alternateSettings[19].format.rateCount, 20);
    EXPECT_EQ(last.alternateSettings[19].format.rates[19], 8019u);
}
