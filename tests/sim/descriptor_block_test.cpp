/*
 * Checks the fixed-layout block that encodeDescriptorBlock makes from raw USB descriptors. One
 * test reads the block at literal byte offsets, so a field that moved shows up even though the
 * struct still agrees with itself; the others go through the struct and compare it with
 * parseDescriptors, with the catalogue's default format or with known numbers. Input is either a
 * catalogue device's own descriptors, passed through encode, or an oversized set built by
 * streamingSetting and configuration. The encoder is held to two outcomes: true with as much as
 * the arrays can hold, or false with a zeroed block.
 */
#include "platform/kzaudio/kzaudio.h"
#include "sim/catalog/products.h"
#include "sim/kernel/default_format.h"
#include "sim/kernel/descriptor_block.h"
#include "sim/usb/descriptor_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

using namespace sim;
using namespace kzaudio;

namespace {

// Reads in the host's byte order and at any alignment, whereas u16At takes the low byte first on
// every host; the two agree on a little-endian machine.
uint32_t u32At(const uint8_t* b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}
uint16_t u16At(const uint8_t* b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Offsets of the record as the driver library reads it.
constexpr size_t kConfiguration = 32844, kInterface = 3284, kAlternate = 164;
// The block starts with 8 bytes of its own, and each configuration and interface has 4 bytes
// before its array. The strides follow from that: 20 alternates of 164 plus 4 make 3284, and 10
// interfaces of 3284 plus 4 make 32844. So alternateAt(0, 1, 2) is 8 + 4 + 3284 + 4 + 328 = 3628.
size_t alternateAt(size_t c, size_t i, size_t a) {
    return 8 + c * kConfiguration + 4 + i * kInterface + 4 + a * kAlternate;
}

bool encode(const UsbDescriptors& raw, DescriptorBlock& block) {
    // These are views of raw's vectors, not copies, so raw must stay alive and unchanged until the
    // encoder returns.
    std::vector<std::span<const uint8_t>> configurations(raw.configurations.begin(),
                                                         raw.configurations.end());
    return encodeDescriptorBlock(raw.device, configurations, block);
}

void append(std::vector<uint8_t>& to, std::initializer_list<uint8_t> bytes) {
    to.insert(to.end(), bytes);
}

// A configuration descriptor with its total length filled in.
std::vector<uint8_t> configuration(std::vector<uint8_t> body) {
    // Byte 4, the number of interfaces, stays 1 whatever the body holds. A test that expects more
    // interfaces therefore relies on the encoder counting the interface descriptors themselves.
    std::vector<uint8_t> c{9, 2, 0, 0, 1, 1, 0, 0x80, 50};
    c.insert(c.end(), body.begin(), body.end());
    // The total includes the 9 header bytes, so it can be set only once the body is in. For the
    // oversized test, 276 settings of 146 bytes give 40296 + 9 = 40305, or 0x9D71, stored as 0x71,
    // 0x9D. A total above 65535 would lose its upper bits here.
    c[2] = uint8_t(c.size());
    c[3] = uint8_t(c.size() >> 8);
    return c;
}

// An AudioStreaming alternate setting: its interface descriptor, a Format Type I of `rates`
// discrete rates from 8000 Hz on, and `endpoints` isochronous endpoints.
void streamingSetting(std::vector<uint8_t>& to, uint8_t number, uint8_t alternate, int rates, int endpoints) {
    append(to, {9, 4, number, alternate, uint8_t(endpoints), 1, 2, 0, 0});
    // The length byte covers 8 fixed bytes and 3 for each rate, so 25 rates give 83. More than 82
    // rates would overflow it.
    std::vector<uint8_t> format{uint8_t(8 + 3 * rates), 0x24, 2, 1, 2, 2, 16, uint8_t(rates)};
    // A rate takes three bytes, low byte first; the third can stay 0 while 8000 + r is below
    // 65536. Rate 24 is 8024, or 0x1F58, written as 0x58, 0x1F, 0.
    for (int r = 0; r < rates; ++r)
        append(format, {uint8_t((8000 + r) & 0xFF), uint8_t((8000 + r) >> 8), 0});
    to.insert(to.end(), format.begin(), format.end());
    for (int e = 0; e < endpoints; ++e)
        append(to, {9, 5, uint8_t(0x81 + e), 1, 100, 0, 1, 0, 0});
}

} // namespace

TEST(DescriptorBlock, ModeFiveLandsAtTheRecordOffsets) {
    const Product* arcus = findProduct("arcus12");
    auto block = std::make_unique<DescriptorBlock>();
    // make_unique hands out zeroed memory, which would hide a byte the encoder forgets to write;
    // the 0xEE fill makes it visible.
    std::memset(block.get(), 0xEE, sizeof *block);
    ASSERT_TRUE(encode(descriptorsOf(*arcus, *findPersonality(*arcus, 5)), *block));
    const auto* b = reinterpret_cast<const uint8_t*>(block.get());
    EXPECT_EQ(u16At(b, 0), 0x1D2A);
    EXPECT_EQ(u16At(b, 2), 0x0014);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[8 + 1], 3);                  // configuration 0: control, playback, recording
    EXPECT_EQ(b[8 + kConfiguration + 1], 3); // configuration 1 likewise
    // Byte 2 of an interface counts its alternate settings, and 8 + 4 + kInterface is where
    // interface 1 of configuration 0 begins.
    EXPECT_EQ(b[8 + 4 + kInterface + 2], 3); // playback: zero bandwidth, 16 bit, 24 bit

    size_t alt = alternateAt(0, 1, 2); // 6 channels of 24 bit
    EXPECT_EQ(b[alt + 1], 1);
    EXPECT_EQ(b[alt + 4], 24);
    EXPECT_EQ(b[alt + 5], 6);
    EXPECT_EQ(b[alt + 6], 0);
    // Both rates appear twice: as lowest and highest at 8 and 12, and in the list from 20 on,
    // whose length is at 16. The list has room for 20 rates of 4 bytes, which is why the endpoints
    // begin at 100.
    EXPECT_EQ(u32At(b, alt + 8), 44100u);
    EXPECT_EQ(u32At(b, alt + 12), 48000u);
    EXPECT_EQ(b[alt + 16], 2);
    EXPECT_EQ(u32At(b, alt + 20), 44100u);
    EXPECT_EQ(u32At(b, alt + 24), 48000u);
    EXPECT_EQ(b[alt + 100], 0x01);
    // A millisecond at 48 kHz is 48 audio frames, and 49 leaves room for one more. Six channels of
    // 3 bytes make a frame of 18 bytes, so the packet size is 882.
    EXPECT_EQ(u16At(b, alt + 102), 49 * 18);

    size_t rec = alternateAt(1, 2, 1); // second configuration, recording, 2 × 24 bit at 88.2/96 kHz
    EXPECT_EQ(b[rec + 4], 24);
    EXPECT_EQ(b[rec + 5], 2);
    EXPECT_EQ(u32At(b, rec + 20), 88200u);
    // Bit 7 marks the direction from device to host; the playback endpoint 0x01 above has it
    // clear.
    EXPECT_EQ(b[rec + 100], 0x82);
    EXPECT_EQ(b[alternateAt(0, 1, 0) + 1], 0);    // zero bandwidth: no endpoint
    EXPECT_EQ(b[sizeof(DescriptorBlock) - 1], 0); // the rest is zeroed, not left as it was
}

TEST(DescriptorBlock, WhatExceedsTheRecordIsLeftOut) {
    // 12 interfaces of 23 alternate settings, each with 25 rates and 6 endpoints; 5 configurations.
    std::vector<uint8_t> body;
    for (uint8_t i = 0; i < 12; ++i)
        for (uint8_t a = 0; a < 23; ++a)
            streamingSetting(body, i, a, 25, 6);
    // Bytes 8 to 11 hold vendor 1 and product 2, low byte first. The last byte announces 5
    // configurations, matching the five spans below, which all view the same bytes.
    std::vector<uint8_t> device{18, 1, 0x10, 1, 0, 0, 0, 8, 1, 0, 2, 0, 0, 1, 1, 2, 0, 5};
    std::vector<uint8_t> config = configuration(body);
    std::vector<std::span<const uint8_t>> configurations(5, std::span<const uint8_t>(config));
    auto block = std::make_unique<DescriptorBlock>();
    // Too much input is no failure: the call returns true and each count stops at its array's
    // size. The checks below pick the last element of each array, where a limit that is off by one
    // would show.
    ASSERT_TRUE(encodeDescriptorBlock(device, configurations, *block));
    EXPECT_EQ(block->vendorId, 1);
    EXPECT_EQ(block->productId, 2);
    EXPECT_EQ(block->configurationCount, 4);
    const auto& last = block->configurations[3].interfaces[9];
    EXPECT_EQ(block->configurations[3].interfaceCount, 10);
    EXPECT_EQ(last.alternateSettingCount, 20);
    EXPECT_EQ(last.alternateSettings[19].endpointCount, 4);
    EXPECT_EQ(last.alternateSettings[19].format.rateCount, 20);
    EXPECT_EQ(last.alternateSettings[19].format.rates[19], 8019u);
    // Only 8000 to 8019 are stored, yet the highest rate also covers the dropped ones: 8000 + 24 =
    // 8024. It can't be worked out from the list.
    EXPECT_EQ(last.alternateSettings[19].format.highestRate, 8024u); // the last of all the rates
}

// The block says what the parser reads, for every device of the catalogue in every mode.
TEST(DescriptorBlock, EveryCatalogueDeviceReadsAsTheParserReadsIt) {
    // One block serves every device without being cleared in between, so each encoding must
    // overwrite what a larger device left behind.
    auto block = std::make_unique<DescriptorBlock>();
    for (const Product& product : productCatalogue())
        for (const Personality& personality : product.personalities) {
            SCOPED_TRACE(product.shortName + " mode " + std::to_string(personality.mode));
            UsbDescriptors raw = descriptorsOf(product, personality);
            auto parsed = parseDescriptors(raw);
            ASSERT_FALSE(parsed.isError());
            ASSERT_TRUE(encode(raw, *block));
            // The counts are asserted before the loops index by them, so a short block ends the
            // test instead of having unused entries compared.
            ASSERT_EQ(block->configurationCount, parsed.value().configurations.size());
            for (size_t c = 0; c < parsed.value().configurations.size(); ++c) {
                const auto& config = parsed.value().configurations[c];
                ASSERT_EQ(block->configurations[c].interfaceCount, config.interfaces.size());
                for (size_t i = 0; i < config.interfaces.size(); ++i) {
                    const auto& alts = config.interfaces[i].alternateSettings;
                    const auto& out = block->configurations[c].interfaces[i];
                    ASSERT_EQ(out.alternateSettingCount, alts.size());
                    for (size_t a = 0; a < alts.size(); ++a) {
                        const auto& f = out.alternateSettings[a].format;
                        EXPECT_EQ(f.channels, alts[a].format.channels);
                        EXPECT_EQ(f.bitResolution, alts[a].format.bitResolution);
                        EXPECT_EQ(f.continuous != 0, alts[a].format.continuous);
                        EXPECT_EQ(f.lowestRate, alts[a].format.lowestRate);
                        EXPECT_EQ(f.highestRate, alts[a].format.highestRate);
                        EXPECT_EQ(std::vector<uint32_t>(f.rates, f.rates + f.rateCount),
                                  alts[a].format.rates);
                        ASSERT_EQ(out.alternateSettings[a].endpointCount, alts[a].endpoints.size());
                        for (size_t e = 0; e < alts[a].endpoints.size(); ++e) {
                            EXPECT_EQ(out.alternateSettings[a].endpoints[e].address,
                                      alts[a].endpoints[e].address);
                            EXPECT_EQ(out.alternateSettings[a].endpoints[e].maxPacketSize,
                                      alts[a].endpoints[e].maxPacketSize);
                        }
                    }
                }
            }
        }
}

// Damaged descriptors give nothing, not half a block.
TEST(DescriptorBlock, DamagedDescriptorsLeaveTheBlockZeroed) {
    const Product* arcus = findProduct("arcus12");
    UsbDescriptors good = descriptorsOf(*arcus, *findPersonality(*arcus, 5));
    std::vector<UsbDescriptors> damaged(4, good);
    damaged[0].device[1] = 2;               // not a device descriptor
    // Configuration 0 is still intact here, so an encoder that simply stopped at the fault would
    // leave it in the block.
    damaged[1].configurations[1][2] = 0xFF; // total length past the data
    // Byte 9 is the length of the first descriptor after the 9-byte header; length and type alone
    // already take 2 bytes.
    damaged[2].configurations[0][9] = 1;    // a descriptor of length 1
    // The header keeps its old total length, now three more than the bytes present.
    for (int i = 0; i < 3; ++i)
        damaged[3].configurations[0].pop_back(); // cut short
    auto block = std::make_unique<DescriptorBlock>();
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        std::memset(block.get(), 0xEE, sizeof *block);
        EXPECT_FALSE(encode(damaged[i], *block));
        EXPECT_EQ(block->vendorId, 0);
        EXPECT_EQ(block->configurationCount, 0);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(block.get())[sizeof(DescriptorBlock) - 1], 0);
    }
}

// The native stand-in starts a device from its block in the format the catalogue gives it.
TEST(DescriptorBlock, TheDefaultFormatReadFromTheBlockIsTheCataloguesForEveryDevice) {
    auto block = std::make_unique<DescriptorBlock>();
    for (const Product& product : productCatalogue())
        for (const Personality& personality : product.personalities) {
            SCOPED_TRACE(product.shortName + " mode " + std::to_string(personality.mode));
            ASSERT_TRUE(encode(descriptorsOf(product, personality), *block));
            DefaultFormat expected = defaultFormatOf(personality);
            // This side sees only the encoded block, while defaultFormatOf works from the
            // catalogue entry, so the two results check each other.
            DeviceFormat f = defaultFormat(*block);
            EXPECT_EQ(f.sampleRate, expected.rate);
            EXPECT_EQ(f.inputChannels, expected.inputChannels);
            EXPECT_EQ(f.inputBitDepth, expected.inputBits);
            EXPECT_EQ(f.outputChannels, expected.outputChannels);
            EXPECT_EQ(f.outputBitDepth, expected.outputBits);
            EXPECT_EQ(f.configurationIndex, expected.configuration);
        }
}
