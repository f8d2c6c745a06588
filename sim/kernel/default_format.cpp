/*
 * Chooses a device's starting format from its first configuration. pick selects one setting per
 * direction, and defaultFormat takes channels and bit depth from each but a single sample rate
 * from the input's choice, or the output's if there is no input.
 */
#include "sim/kernel/default_format.h"

#include "sim/kernel/format_check.h"

namespace sim {

namespace {

using namespace kzaudio;

const DescriptorFormat* pick(const DescriptorConfiguration& config, bool deviceToHost) {
    const DescriptorFormat* first = nullptr;
    // The counts are also held to the array sizes, so a block with larger counts is not read past
    // its end.
    for (int i = 0; i < config.interfaceCount && i < kMaxInterfaces; ++i) {
        const DescriptorInterface& iface = config.interfaces[i];
        for (int j = 0; j < iface.alternateSettingCount && j < kMaxAlternateSettings; ++j) {
            const DescriptorAlternateSetting& alt = iface.alternateSettings[j];
            if (!hasEndpoint(alt, deviceToHost))
                continue;
            if (!first)
                first = &alt.format;
            // A 24-bit format at 48 kHz ends the search at once; a 16-bit one listed earlier is
            // used if none turns up.
            if (alt.format.bitResolution == 24 && offersRate(alt.format, 48000))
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
    // With no endpoint in either direction the result stays all zero, as it does for a block
    // without configurations.
    if (!any)
        return d;
    d.sampleRate = offersRate(*any, 48000) ? 48000 : any->lowestRate;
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
