/*
 * Searches a descriptor block for a stream format by walking configuration, interface and
 * alternate setting in nested loops. offersFormat picks the configuration and runs the search once
 * for each direction that has channels, while offersRate and hasEndpoint judge a single format or
 * setting. The counts come from the block itself, so they are cut to the capacity of their arrays
 * before they bound a loop.
 */
#include "sim/kernel/format_check.h"

namespace sim {

namespace {

using namespace kzaudio;

// A count above the limit is cut to it: within(9, 4) gives 4, within(2, 4) gives 2.
template <typename Count> int within(Count count, int limit) {
    return int(count) < limit ? int(count) : limit;
}

bool offersDirection(const DescriptorConfiguration& config, std::uint32_t rate, std::uint32_t bits,
                     std::uint32_t channels, bool deviceToHost) {
    for (int i = 0; i < within(config.interfaceCount, kMaxInterfaces); ++i) {
        const DescriptorInterface& iface = config.interfaces[i];
        for (int j = 0; j < within(iface.alternateSettingCount, kMaxAlternateSettings); ++j) {
            const DescriptorAlternateSetting& alt = iface.alternateSettings[j];
            // One setting must meet all four conditions; the depth of one and the rate of another
            // do not add up.
            if (alt.format.channels == channels && alt.format.bitResolution == bits &&
                offersRate(alt.format, rate) && hasEndpoint(alt, deviceToHost))
                return true;
        }
    }
    return false;
}

} // namespace

bool offersRate(const DescriptorFormat& f, std::uint32_t rate) {
    // Both ends of the range count as offered, and the discrete list is not looked at.
    if (f.continuous)
        return f.lowestRate <= rate && rate <= f.highestRate;
    for (int i = 0; i < within(f.rateCount, kMaxDiscreteRates); ++i)
        if (f.rates[i] == rate)
            return true;
    return false;
}

bool hasEndpoint(const DescriptorAlternateSetting& alt, bool deviceToHost) {
    // Bit 7 of a USB endpoint address is set for device to host.
    for (int e = 0; e < within(alt.endpointCount, kMaxEndpoints); ++e)
        if (bool(alt.endpoints[e].address & 0x80) == deviceToHost && alt.endpoints[e].maxPacketSize > 3)
            return true;
    return false;
}

bool offersFormat(const DescriptorBlock& block, const DeviceFormat& format) {
    if (format.configurationIndex >= std::uint32_t(within(block.configurationCount, kMaxConfigurations)))
        return false;
    if (format.inputChannels == 0 && format.outputChannels == 0)
        return false;
    const DescriptorConfiguration& config = block.configurations[format.configurationIndex];
    // Directions are seen from the host: input travels from device to host, hence true here and
    // false for output.
    if (format.inputChannels &&
        !offersDirection(config, format.sampleRate, format.inputBitDepth, format.inputChannels, true))
        return false;
    return !format.outputChannels ||
           offersDirection(config, format.sampleRate, format.outputBitDepth, format.outputChannels, false);
}

} // namespace sim
