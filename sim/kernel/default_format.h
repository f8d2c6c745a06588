#pragma once

// The format a device starts in, from the DescriptorBlock the driver hands out: in the first
// configuration, per direction, the first 24-bit format that offers 48 kHz, else the first format;
// 48 kHz where that format offers it, else its lowest rate. The same choice as the catalogue's
// defaultFormatOf (sim/catalog/products.h), which a test holds it to; allocates nothing, so the
// native stand-in driver starts its device with it. Threads: any.

#include "platform/kzaudio/kzaudio.h"

namespace sim {

kzaudio::DeviceFormat defaultFormat(const kzaudio::DescriptorBlock& block);

} // namespace sim
