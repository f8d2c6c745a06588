/*
 * Derives a product's recording and playback interfaces from the default format of its
 * personality, giving each direction that has channels one entry named after its own bit width and
 * the shared rate.
 */
#include "sim/kernel/endpoints.h"

#include "platform/kzaudio/kzaudio.h"

namespace sim {

// The division drops the fraction, so 44100 shows as 44 and 48000 as 48.
std::string endpointName(const std::string& productName, uint32_t bits, uint32_t rate) {
    return productName + "(" + std::to_string(bits) + "/" + std::to_string(rate / 1000) + ")";
}

std::vector<platform::devices::InterfaceDescription> endpointInterfaces(const Product& product,
                                                                        const Personality& personality) {
    // Products of other families and modes outside 1 to 4 get an empty list, which describeDevice
    // inserts without effect.
    if (product.family != Family::Arcus || personality.mode < 1 || personality.mode > 4)
        return {};
    DefaultFormat f = defaultFormatOf(personality);
    std::vector<platform::devices::InterfaceDescription> endpoints;
    if (f.inputChannels > 0)
        endpoints.push_back({kzaudio::KSCATEGORY_CAPTURE, "wave", true,
                             endpointName(product.productName, f.inputBits, f.rate)});
    if (f.outputChannels > 0)
        endpoints.push_back({kzaudio::KSCATEGORY_RENDER, "wave", true,
                             endpointName(product.productName, f.outputBits, f.rate)});
    return endpoints;
}

} // namespace sim
