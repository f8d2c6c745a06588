/*
 * Copies a parsed device level by level, from configurations through interfaces and alternate
 * settings to formats and endpoints, into a fixed-size record. Each level stores a clamped count
 * and then loops over that count, not the source's size, so no index passes the end of an array.
 */
#include "sim/kernel/descriptor_block.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

using namespace kzaudio;

// The minimum is taken before narrowing to a byte: 300 items with a limit of 20 give 20, where
// narrowing first would give 44. Limits must therefore stay at 255 or below.
template <typename T> uint8_t clampedCount(const std::vector<T>& items, int limit) {
    return uint8_t(std::min<size_t>(items.size(), size_t(limit)));
}

void encodeFormat(const AudioFormat& f, DescriptorFormat& out) {
    out.bitResolution = f.bitResolution;
    out.channels = f.channels;
    out.continuous = f.continuous ? 1 : 0;
    out.lowestRate = f.lowestRate;
    out.highestRate = f.highestRate;
    out.rateCount = clampedCount(f.rates, kMaxDiscreteRates);
    for (int i = 0; i < out.rateCount; ++i)
        out.rates[i] = f.rates[i];
}

void encodeAlternate(const ParsedAlternateSetting& alt, DescriptorAlternateSetting& out) {
    encodeFormat(alt.format, out.format);
    out.endpointCount = clampedCount(alt.endpoints, kMaxEndpoints);
    for (int i = 0; i < out.endpointCount; ++i) {
        out.endpoints[i].address = alt.endpoints[i].address;
        out.endpoints[i].maxPacketSize = alt.endpoints[i].maxPacketSize;
    }
}

void encodeConfiguration(const ParsedConfiguration& config, DescriptorConfiguration& out) {
    out.interfaceCount = clampedCount(config.interfaces, kMaxInterfaces);
    for (int i = 0; i < out.interfaceCount; ++i) {
        const auto& alts = config.interfaces[i].alternateSettings;
        auto& iface = out.interfaces[i];
        iface.alternateSettingCount = clampedCount(alts, kMaxAlternateSettings);
        for (int j = 0; j < iface.alternateSettingCount; ++j)
            encodeAlternate(alts[j], iface.alternateSettings[j]);
    }
}

} // namespace

void encodeDescriptorBlock(const ParsedDevice& device, DescriptorBlock& block) {
    // Clearing the whole record first leaves unused slots zero, so nothing from the caller's
    // memory remains in them.
    std::memset(&block, 0, sizeof block);
    block.vendorId = device.vendorId;
    block.productId = device.productId;
    block.configurationCount = clampedCount(device.configurations, kMaxConfigurations);
    for (int c = 0; c < block.configurationCount; ++c)
        encodeConfiguration(device.configurations[c], block.configurations[c]);
}

} // namespace sim
