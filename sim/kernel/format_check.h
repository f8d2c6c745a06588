#pragma once

// Whether a device's descriptors offer a stream format: in the chosen configuration, each
// direction with channels needs an alternate setting with that bit depth and channel count, the
// rate among its rates (or inside its range), and a streaming endpoint of that direction. A
// direction with 0 channels is not streamed, but at least one direction must be.
//
// Read from the DescriptorBlock the driver hands out, within its counts; allocates nothing, so the
// native stand-in driver runs it too. Threads: any.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

namespace sim {

bool offersFormat(const kzaudio::DescriptorBlock& block, const kzaudio::DeviceFormat& format);
// Whether the format offers the rate: among its rates, or inside its range.
bool offersRate(const kzaudio::DescriptorFormat& format, std::uint32_t rate);
// Whether the setting streams in that direction: an endpoint of it that carries samples.
bool hasEndpoint(const kzaudio::DescriptorAlternateSetting& alt, bool deviceToHost);

} // namespace sim
