#pragma once

// Reads raw USB descriptors back into the simulator's own description: configurations, their
// interfaces, each interface's alternate settings with the Format Type I they carry and their
// endpoints. Damaged descriptors (a length running past the data, a wrong type) are refused.

#include "platform/base/error.h"
#include "sim/usb/audio_formats.h"
#include "sim/usb/descriptor_writer.h"

namespace sim {

platform::ErrorOr<ParsedDevice> parseDescriptors(const UsbDescriptors& raw);

} // namespace sim
