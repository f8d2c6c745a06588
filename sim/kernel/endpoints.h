#pragma once

// The recording and playback endpoints the kernel audio driver registers for the interface in its
// audio modes (1 to 4), named as the system names an audio device's endpoints: the product name
// followed by the width and the rate in kHz the device streams from the start, e.g.
// "ARCUS 12 USB(16/48)". A mode without inputs has no recording endpoint, one without outputs no
// playback endpoint; the ASIO and firmware-update modes and other products have none.
//
// Plain values; any thread.

#include "platform/devices/devicetree.h"
#include "sim/catalog/products.h"

#include <string>
#include <vector>

namespace sim {

std::vector<platform::devices::InterfaceDescription> endpointInterfaces(const Product& product,
                                                                        const Personality& personality);

// "ARCUS 12 USB(24/48)".
std::string endpointName(const std::string& productName, uint32_t bits, uint32_t rate);

} // namespace sim
