#pragma once

// Encodes a parsed device into the DescriptorBlock the kernel driver hands out. Whatever exceeds
// the record's room (4 configurations, 10 interfaces, 20 alternate settings, 4 endpoints, 20
// discrete rates) is left out rather than written past it.

#include "platform/kzaudio/kzaudio.h"
#include "sim/usb/audio_formats.h"

namespace sim {

// Zeroes `block` and fills it.
void encodeDescriptorBlock(const ParsedDevice& device, kzaudio::DescriptorBlock& block);

} // namespace sim
