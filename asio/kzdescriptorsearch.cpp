/*
 * Walks the interfaces of one configuration in order, and the alternate settings of each, and
 * returns the first setting that passes both the format test and the endpoint test. Later matches
 * are not compared, so the order in the block decides between equals.
 */
#include "asio/kzdescriptorsearch.h"

#include <algorithm>

using namespace kzaudio;

namespace {

bool formatMatches(const DescriptorFormat& f, uint32_t rate, uint32_t bitDepth, uint32_t channels,
                   bool refuseRanges) {
    if (f.bitResolution != bitDepth || f.channels != channels)
        return false;
    // A continuous format gives a rate range with both ends included; refuseRanges rejects it even
    // when the rate lies inside.
    if (f.continuous)
        return !refuseRanges && f.lowestRate <= rate && rate <= f.highestRate;
    int count = std::min<int>(f.rateCount, kMaxDiscreteRates);
    // With no listed rates the search ends at once and nothing matches.
    return std::find(f.rates, f.rates + count, rate) != f.rates + count;
}

bool hasEndpoint(const DescriptorAlternateSetting& setting, KzDirection direction) {
    // In USB, bit 7 of an endpoint address is set for device to host.
    bool wantIn = direction == KzDirection::DeviceToHost;
    int count = std::min<int>(setting.endpointCount, kMaxEndpoints);
    for (int e = 0; e < count; ++e) {
        const DescriptorEndpoint& ep = setting.endpoints[e];
        // Packets of 3 bytes or fewer carry no audio: a feedback or placeholder endpoint.
        if (ep.maxPacketSize > 3 && ((ep.address & 0x80) != 0) == wantIn)
            return true;
    }
    return false;
}

} // namespace

KzAlternateSetting kzFindAlternateSetting(const DescriptorBlock& block, uint32_t configuration, uint32_t rate,
                                          uint32_t bitDepth, uint32_t channels, bool refuseRanges,
                                          KzDirection direction) {
    // Zeroed, so found stays 0 on every path that returns without a match, including a
    // configuration index out of range.
    KzAlternateSetting result{};
    uint32_t configurations = std::min<uint32_t>(block.configurationCount, kMaxConfigurations);
    if (configuration >= configurations)
        return result;
    const DescriptorConfiguration& c = block.configurations[configuration];
    int interfaces = std::min<int>(c.interfaceCount, kMaxInterfaces);
    for (int i = 0; i < interfaces; ++i) {
        const DescriptorInterface& itf = c.interfaces[i];
        int settings = std::min<int>(itf.alternateSettingCount, kMaxAlternateSettings);
        for (int j = 0; j < settings; ++j) {
            const DescriptorAlternateSetting& s = itf.alternateSettings[j];
            if (!formatMatches(s.format, rate, bitDepth, channels, refuseRanges) ||
                !hasEndpoint(s, direction))
                continue;
            result.found = 1;
            result.configuration = uint16_t(configuration);
            // These are positions in the block's arrays, counted from 0.
            result.interface = uint16_t(i);
            result.alternateSetting = uint16_t(j);
            result.rate = rate;
            result.bitDepth = uint8_t(bitDepth);
            result.channels = uint8_t(channels);
            return result;
        }
    }
    return result;
}
