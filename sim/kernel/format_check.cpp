/*
 * Decides whether a requested stream format can be served by searching the chosen configuration
 * once per direction in use.
 */
#include "sim/kernel/format_check.h"

#include <algorithm>

namespace sim {

namespace {

bool offersRate(const AudioFormat& f, uint32_t rate) {
    // Both ends of a continuous range count as offered; otherwise the rate must equal a listed
    // one.
    if (f.continuous)
        return f.lowestRate <= rate && rate <= f.highestRate;
    return std::ranges::find(f.rates, rate) != f.rates.end();
}

bool hasEndpoint(const ParsedAlternateSetting& alt, bool deviceToHost) {
    return std::ranges::any_of(alt.endpoints, [&](const ParsedEndpoint& e) {
        // Bit 7 of a USB endpoint address marks device to host: 0x81 is an input, 0x01 an output.
        // Endpoints with packets of 3 bytes or fewer do not count.
        return bool(e.address & 0x80) == deviceToHost && e.maxPacketSize > 3;
    });
}

// One alternate setting must meet all the conditions by itself; matches spread over several do not
// add up.
bool offersDirection(const ParsedConfiguration& config, uint32_t rate, uint32_t bits, uint32_t channels,
                     bool deviceToHost) {
    for (const auto& iface : config.interfaces)
        for (const auto& alt : iface.alternateSettings)
            if (alt.format.channels == channels && alt.format.bitResolution == bits &&
                offersRate(alt.format, rate) && hasEndpoint(alt, deviceToHost))
                return true;
    return false;
}

} // namespace

bool offersFormat(const ParsedDevice& device, const kzaudio::DeviceFormat& format) {
    // The index comes from the request, so it is checked before it is used below.
    if (format.configurationIndex >= device.configurations.size())
        return false;
    if (format.inputChannels == 0 && format.outputChannels == 0)
        return false;
    const auto& config = device.configurations[format.configurationIndex];
    if (format.inputChannels &&
        !offersDirection(config, format.sampleRate, format.inputBitDepth, format.inputChannels, true))
        return false;
    return !format.outputChannels ||
           offersDirection(config, format.sampleRate, format.outputBitDepth, format.outputChannels, false);
}

} // namespace sim
