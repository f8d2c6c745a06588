#include "sim/kernel/default_format.h"

namespace sim {

namespace {

using namespace kzaudio;

bool offers(const DescriptorFormat& f, std::uint32_t rate) {
    if (f.continuous)
        return f.lowestRate <= rate && rate <= f.highestRate;
    for (int i = 0; i < f.rateCount && i < kMaxDiscreteRates; ++i)
        if (f.rates[i] == rate)
            return true;
    return false;
}

// Whether the setting streams in that direction: an endpoint of it that carries samples.
bool streams(const DescriptorAlternateSetting& alt, bool deviceToHost) {
    for (int e = 0; e < alt.endpointCount && e < kMaxEndpoints; ++e)
        if (bool(alt.endpoints[e].address & 0x80) == deviceToHost && alt.endpoints[e].maxPacketSize > 3)
            return true;
    return false;
}

const DescriptorFormat* pick(const DescriptorConfiguration& config, bool deviceToHost) {
    const DescriptorFormat* first = nullptr;
    for (int i = 0; i < config.interfaceCount && i < kMaxInterfaces; ++i) {
        const DescriptorInterface& iface = config.interfaces[i];
        for (int j = 0; j < iface.alternateSettingCount && j < kMaxAlternateSettings; ++j) {
            const DescriptorAlternateSetting& alt = iface.alternateSettings[j];
            if (!streams(alt, deviceToHost))
                continue;
            if (!first)
                first = &alt.format;
            if (alt.format.bitResolution == 24 && offers(alt.format, 48000))
                return &alt.format;
        }
    }
    return first;
}

} // namespace

DeviceFormat defaultFormat(const DescriptorBlock& block) {
    DeviceFormat d{};
    if (block.configurationCount == 0)
        return d;
    const DescriptorFormat* out = pick(block.configurations[0], false);
    const DescriptorFormat* in = pick(block.configurations[0], true);
    const DescriptorFormat* any = in ? in : out;
    if (!any)
        return d;
    d.sampleRate = offers(*any, 48000) ? 48000 : any->lowestRate;
    if (in) {
        d.inputChannels = in->channels;
        d.inputBitDepth = in->bitResolution;
    }
    if (out) {
        d.outputChannels = out->channels;
        d.outputBitDepth = out->bitResolution;
    }
    return d;
}

} // namespace sim
