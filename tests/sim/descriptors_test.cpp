/*
 * Turns catalogue products into raw USB descriptor bytes and parses them back, so generator and
 * parser are checked against each other. A table gives the formats expected for each listed
 * product and mode, written in the short text form that a helper derives from the parsed result.
 * Further tests look at endpoints and default formats, damage the bytes to see them refused, and
 * run through the whole catalogue.
 */
#include "sim/catalog/products.h"
#include "sim/usb/descriptor_parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace sim;

namespace {

// "dir channels×bits@rates" per streaming alternate setting, configurations separated by " | ".
std::string summarise(const ParsedDevice& device) {
    std::string s;
    for (const auto& config : device.configurations) {
        // The separator is written only once there is text before it, so a single configuration
        // gives none. Each setting ends in "; ", which is why the expected strings have two spaces
        // before the bar.
        if (!s.empty())
            s += " | ";
        for (const auto& iface : config.interfaces) {
            for (const auto& alt : iface.alternateSettings) {
                // Zero channels marks a setting without a format, such as control or zero
                // bandwidth; it has no endpoint to read below.
                if (alt.format.channels == 0)
                    continue;
                // Bit 7 of an endpoint address gives the direction seen from the host: 0x82 is
                // "in", 0x01 is "out".
                s += (alt.endpoints.at(0).address & 0x80) ? "in " : "out ";
                s += std::to_string(alt.format.channels) + "x" + std::to_string(alt.format.bitResolution) +
                     "@";
                // A continuous format prints its bounds, as in "2x16@8000-48000", while a discrete
                // one lists its rates with commas.
                if (alt.format.continuous)
                    s += std::to_string(alt.format.lowestRate) + "-" + std::to_string(alt.format.highestRate);
                for (size_t i = 0; i < alt.format.rates.size(); ++i)
                    s += (i ? "," : "") + std::to_string(alt.format.rates[i]);
                s += "; ";
            }
        }
    }
    return s;
}

// The product and mode must exist in the catalogue, since both lookups are dereferenced. The
// checks are EXPECT because the ASSERT macros can't be used in a function that returns a value.
ParsedDevice parsed(const std::string& product, int mode) {
    const Product* p = findProduct(product);
    EXPECT_NE(p, nullptr);
    const Personality* personality = findPersonality(*p, mode);
    EXPECT_NE(personality, nullptr);
    auto result = parseDescriptors(descriptorsOf(*p, *personality));
    // The message is read only on failure, as a successful result has no error to ask for.
    EXPECT_FALSE(result.isError()) << (result.isError() ? result.error().message() : "");
    return result.releaseValue();
}

struct ModeCase {
    const char* product;
    int mode;
    uint16_t productId;
    const char* formats;
};

// Formats are compared as whole strings, so order, spacing and the trailing "; " count. An empty
// string means that no setting carries a format, as in update mode.
const ModeCase kModes[] = {
    {"arcus12", 1, 0x0010, "in 2x24@44100,48000,88200,96000; "},
    {"arcus12", 2, 0x0011, "out 2x24@44100,48000,88200,96000; "},
    {"arcus12", 3, 0x0012, "out 2x24@48000; in 2x24@48000; "},
    {"arcus12", 4, 0x0013, "out 6x16@48000; in 2x16@48000; "},
    {"arcus12", 5, 0x0014,
     "out 6x16@44100,48000; out 6x24@44100,48000; in 2x16@44100,48000; in 2x24@44100,48000;  | "
     "out 2x24@88200,96000; in 2x24@88200,96000; "},
    {"arcus12", 6, 0x0015, ""},
    {"arcus12boot", 6, 0x11FF, ""},
    {"short3", 0, 0x0A03, "out 8x24@44100,48000; in 2x24@44100,48000; "},
    {"vantrel", 0, 0x0601, "out 2x16@8000-48000; in 2x16@8000-48000; "},
    {"splitorder", 0, 0x0801, "out 2x24@44100,48000; out 1x24@96000; in 2x24@44100,48000; in 1x24@96000; "},
    {"wide", 0, 0x0901, "out 2x20@48000; out 2x32@48000; in 2x20@48000; in 2x32@48000; "},
    {"ten", 0, 0x0902, "out 10x16@44100,48000; in 10x16@44100,48000; "},
    {"threeconf", 0, 0x0903,
     "out 6x24@44100,48000; in 2x24@44100,48000;  | out 2x24@48000; out 4x24@48000; in 2x24@48000;  | "
     "out 2x16@96000; in 2x16@96000; "},
    {"noformat", 0, 0x0904, ""},
};

} // namespace

TEST(Descriptors, EachModeParsesToExactlyItsFormats) {
    for (const auto& c : kModes) {
        SCOPED_TRACE(std::string(c.product) + " mode " + std::to_string(c.mode));
        ParsedDevice d = parsed(c.product, c.mode);
        EXPECT_EQ(d.productId, c.productId);
        EXPECT_EQ(d.maxPacketSize0, 8); // the flash update's chunk length
        EXPECT_EQ(summarise(d), c.formats);
    }
}

TEST(Descriptors, StreamingSettingsStartWithZeroBandwidthAndCarryUsableEndpoints) {
    ParsedDevice d = parsed("arcus12", 4);
    ASSERT_EQ(d.configurations.size(), 1u);
    const auto& interfaces = d.configurations[0].interfaces;
    ASSERT_EQ(interfaces.size(), 3u); // control, playback, recording
    EXPECT_EQ(interfaces[0].alternateSettings[0].interfaceSubClass, 1);
    for (size_t i = 1; i < 3; ++i) {
        const auto& alts = interfaces[i].alternateSettings;
        ASSERT_EQ(alts.size(), 2u);
        // Setting 0 takes no bandwidth and so has no endpoint; a host selects it to stop
        // streaming. Setting 1 carries the format and its single endpoint.
        EXPECT_TRUE(alts[0].endpoints.empty());
        ASSERT_EQ(alts[1].endpoints.size(), 1u);
        EXPECT_GT(alts[1].endpoints[0].maxPacketSize, 3);
    }
    // 6 channels of 16 bit, 49 frames per packet at 48 kHz.
    EXPECT_EQ(interfaces[1].alternateSettings[1].endpoints[0], (ParsedEndpoint{0x01, 49 * 12}));
    EXPECT_EQ(interfaces[2].alternateSettings[1].endpoints[0].address, 0x82);
}

// Mode 5 offers 16 and 24 bit and gets 24, while mode 4 plays only 16 bit and falls back to it. A
// direction the mode lacks reports 0 channels, and a mode without streaming reports rate 0.
TEST(Descriptors, DefaultFormatIs48kAnd24BitWhereOffered) {
    const Product* arcus = findProduct("arcus12");
    ASSERT_NE(arcus, nullptr);
    DefaultFormat m5 = defaultFormatOf(*findPersonality(*arcus, 5));
    EXPECT_EQ(m5.rate, 48000u);
    EXPECT_EQ(m5.outputChannels, 6u);
    EXPECT_EQ(m5.outputBits, 24u);
    EXPECT_EQ(m5.inputBits, 24u);
    DefaultFormat m4 = defaultFormatOf(*findPersonality(*arcus, 4));
    EXPECT_EQ(m4.outputBits, 16u);
    DefaultFormat m1 = defaultFormatOf(*findPersonality(*arcus, 1));
    EXPECT_EQ(m1.outputChannels, 0u);
    EXPECT_EQ(m1.inputChannels, 2u);
    DefaultFormat m6 = defaultFormatOf(*findPersonality(*arcus, 6));
    EXPECT_EQ(m6.rate, 0u);
}

TEST(Descriptors, DamagedBytesAreRefused) {
    const Product* arcus = findProduct("arcus12");
    UsbDescriptors good = descriptorsOf(*arcus, *findPersonality(*arcus, 3));
    // Each entry breaks one rule. A device descriptor has 18 bytes, so 17 is one short. Byte 9 is
    // the length of the descriptor after the 9-byte configuration header; zero there would keep a
    // parser from ever advancing. The last descriptor is 7 bytes long, and claiming 9 runs two
    // past the end. Type 4 is an interface where 2, a configuration, belongs.
    struct Damage {
        const char* what;
        void (*apply)(UsbDescriptors&);
    } damages[] = {
        {"short device descriptor", [](UsbDescriptors& d) { d.device.resize(17); }},
        {"total length past the data", [](UsbDescriptors& d) { d.configurations[0].pop_back(); }},
        {"zero descriptor length", [](UsbDescriptors& d) { d.configurations[0][9] = 0; }},
        {"last descriptor overruns",
         [](UsbDescriptors& d) { d.configurations[0][d.configurations[0].size() - 7] = 9; }},
        {"wrong configuration type", [](UsbDescriptors& d) { d.configurations[0][1] = 4; }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each damage works on a fresh copy, so a refusal has exactly one cause.
        UsbDescriptors bad = good;
        damage.apply(bad);
        EXPECT_TRUE(parseDescriptors(bad).isError());
    }
}

// Walks the catalogue itself, so a product is covered here even without a row in the mode table.
TEST(Descriptors, EveryProductAndModeParses) {
    for (const auto& product : productCatalogue()) {
        for (const auto& personality : product.personalities) {
            SCOPED_TRACE(product.shortName);
            auto d = parseDescriptors(descriptorsOf(product, personality));
            ASSERT_FALSE(d.isError());
            EXPECT_EQ(d.value().vendorId, product.vendorId);
            EXPECT_EQ(d.value().configurations.size(), personality.configurations.size());
        }
    }
}
