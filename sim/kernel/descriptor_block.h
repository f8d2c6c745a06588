#pragma once

// Encodes a device's raw USB descriptors (the 18-byte device descriptor and its full configuration
// descriptors, USB Audio Class 1.0) into the DescriptorBlock the kernel driver hands out, reading
// them as sim/usb/descriptor_parser.h does: alternate settings grouped by interface number, the
// Format Type I of each AudioStreaming setting, its endpoints. Whatever exceeds the record's room
// (4 configurations, 10 interfaces, 20 alternate settings, 4 endpoints, 20 discrete rates) is left
// out rather than written past it. Damaged descriptors (a length running past the data, a wrong
// type, a short descriptor) leave the block zeroed.
//
// Allocates nothing and throws nothing: the native stand-in driver (sim/winaudio) runs it in the
// kernel on the descriptors it reads from its device. Threads: any; the caller owns the block.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <span>

namespace sim {

// Zeroes `block` and fills it; false, with the block zeroed, for damaged descriptors.
bool encodeDescriptorBlock(std::span<const std::uint8_t> device,
                           std::span<const std::span<const std::uint8_t>> configurations,
                           kzaudio::DescriptorBlock& block);

} // namespace sim
