/*
 * Runs kzFindAlternateSetting over a hand-built DescriptorBlock and checks which alternate setting
 * it picks for a configuration, rate, bit depth, channel count and direction. SetUp builds a fresh
 * block for each test from zeroed memory, with discrete() and endpoint() appending to its records,
 * and find() just passes the request on. The tests cover requests that match, requests that must
 * find nothing, and counts far above what the records hold.
 */
#include "asio/kzdescriptorsearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kzaudio;

namespace {

// Configuration 0: interface 0 plays 2 × 24 bit at 44100/48000 (alternate setting 1; setting 0 has
// no endpoint); interface 1 records 2 × 16 bit over a rate range. Configuration 1 plays 6 × 16 at
// 96000 behind an endpoint too small to carry audio, then a usable one in setting 2.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        block = std::make_unique<DescriptorBlock>();
        // The zeros matter: discrete() and endpoint() append at rateCount and endpointCount, and
        // whatever SetUp leaves out, such as setting 0 of configuration 1, reads as empty.
        std::memset(block.get(), 0, sizeof *block);
        block->configurationCount = 2;
        auto& c0 = block->configurations[0];
        c0.interfaceCount = 2;
        c0.interfaces[0].alternateSettingCount = 2;
        discrete(c0.interfaces[0].alternateSettings[0], 24, 2, {44100, 48000}, 0, 0);
        discrete(c0.interfaces[0].alternateSettings[1], 24, 2, {44100, 48000}, 0x01, 576);
        c0.interfaces[1].alternateSettingCount = 1;
        auto& ranged = c0.interfaces[1].alternateSettings[0];
        ranged.format = {16, 2, 1, 0, 8000, 48000, 0, {}, {}};
        endpoint(ranged, 0x82, 192);
        auto& c1 = block->configurations[1];
        c1.interfaceCount = 1;
        c1.interfaces[0].alternateSettingCount = 3;
        // One frame of 6 × 16 bit is 12 bytes, so a 3-byte packet cannot hold even one, while 1152
        // bytes hold 96.
        discrete(c1.interfaces[0].alternateSettings[1], 16, 6, {96000}, 0x03, 3);
        discrete(c1.interfaces[0].alternateSettings[2], 16, 6, {96000}, 0x03, 1152);
    }

    // As USB defines it, bit 7 of the address gives the direction: 0x82 is device to host, 0x01
    // and 0x03 are host to device.
    static void endpoint(DescriptorAlternateSetting& s, uint8_t address, uint16_t packet) {
        s.endpoints[s.endpointCount++] = {address, 0, packet, {}};
    }
    static void discrete(DescriptorAlternateSetting& s, uint8_t bits, uint8_t channels,
                         std::initializer_list<uint32_t> rates, uint8_t address, uint16_t packet) {
        s.format.bitResolution = bits;
        s.format.channels = channels;
        for (uint32_t r : rates)
            s.format.rates[s.format.rateCount++] = r;
        if (packet)
            endpoint(s, address, packet);
    }

    KzAlternateSetting find(uint32_t c, uint32_t rate, uint32_t bits, uint32_t ch, bool refuse,
                            KzDirection d) {
        return kzFindAlternateSetting(*block, c, rate, bits, ch, refuse, d);
    }

    std::unique_ptr<DescriptorBlock> block;
};

constexpr auto Out = KzDirection::HostToDevice;
constexpr auto In = KzDirection::DeviceToHost;

TEST_F(Search, FindsTheFirstSettingWithAnAudioEndpoint) {
    KzAlternateSetting r = find(0, 48000, 24, 2, true, Out);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.configuration, 0);
    EXPECT_EQ(r.interface, 0);
    EXPECT_EQ(r.alternateSetting, 1);
    EXPECT_EQ(r.rate, 48000u);
    EXPECT_EQ(r.bitDepth, 24);
    EXPECT_EQ(r.channels, 2);

    r = find(1, 96000, 16, 6, true, Out);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.configuration, 1);
    EXPECT_EQ(r.alternateSetting, 2); // setting 1's 3-byte packets carry no audio
}

TEST_F(Search, RefusesWhatDoesNotFit) {
    struct Case {
        uint32_t c, rate, bits, ch;
        bool refuse;
        KzDirection d;
    } cases[] = {
        {0, 32000, 24, 2, false, Out}, // rate not listed
        {0, 48000, 16, 2, false, Out}, // bit depth
        {0, 48000, 24, 1, false, Out}, // channels
        {0, 48000, 24, 2, false, In},  // direction of the only endpoint
        {0, 22050, 16, 2, true, In},   // a range, refused
        {0, 50000, 16, 2, false, In},  // outside the range
        {2, 48000, 24, 2, false, Out}, // configuration beyond the count
        {4, 48000, 24, 2, false, Out}, // beyond the records
    };
    for (const Case& k : cases) {
        KzAlternateSetting r = find(k.c, k.rate, k.bits, k.ch, k.refuse, k.d);
        EXPECT_EQ(r.found, 0) << k.c << " " << k.rate << " " << k.bits << " " << k.ch;
    }
    // The range request refused above is found once refuse is false, so the flag alone turned it
    // away. The next line shows that the lower bound itself counts as inside.
    EXPECT_EQ(find(0, 22050, 16, 2, false, In).found, 1);
    EXPECT_EQ(find(0, 8000, 16, 2, false, In).interface, 1);
}

TEST_F(Search, CountsFromTheDeviceAreClampedToTheRecords) {
    // The only match sits at interface 9, setting 19, rate 19 and endpoint 3, behind zeroed
    // entries. The search must get as far as those indexes, although the counts leading there
    // claim 200 or 255.
    block->configurationCount = 200;
    auto& c3 = block->configurations[3];
    c3.interfaceCount = 255;
    c3.interfaces[9].alternateSettingCount = 255;
    auto& last = c3.interfaces[9].alternateSettings[19];
    last.format.bitResolution = 24;
    last.format.channels = 8;
    last.format.rateCount = 255;
    last.format.rates[19] = 44100;
    last.endpointCount = 255;
    last.endpoints[3] = {0x81, 0, 1024, {}};
    KzAlternateSetting r = find(3, 44100, 24, 8, true, In);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.interface, 9);
    EXPECT_EQ(r.alternateSetting, 19);
    // With no match to stop at, the search goes through everything the counts allow and has to end
    // with the records, not at 255.
    EXPECT_EQ(find(3, 12345, 24, 8, true, In).found, 0);
}

} // namespace
