#pragma once

// Builds the raw USB descriptors of one product in one mode: the 18-byte device descriptor and
// one full configuration descriptor (with its interfaces, class-specific descriptors and
// endpoints) per configuration, as a USB Audio Class 1.0 device carries them.

#include "sim/usb/audio_formats.h"

#include <cstdint>
#include <vector>

namespace sim {

struct UsbDescriptors {
    std::vector<uint8_t> device;
    std::vector<std::vector<uint8_t>> configurations;
};

struct DeviceIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0x0100;
    uint8_t maxPacketSize0 = 8;
};

UsbDescriptors buildDescriptors(const DeviceIdentity& identity, const std::vector<ConfigurationPlan>& plans);

// Largest isochronous packet of a format: one frame (1 ms) at the highest rate, plus one sample.
uint16_t isoPacketSize(const AudioFormat& format);

} // namespace sim
