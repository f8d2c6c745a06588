#pragma once

// The search for an alternate setting in a DescriptorBlock that streams a given rate, bit depth
// and channel count in one direction. Counts in the block come from the kernel driver and are
// clamped to the records' arrays.
//
// Threads: any thread; reads the block only.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

enum class KzDirection : uint8_t { HostToDevice = 0, DeviceToHost = 1 };

struct KzAlternateSetting {
    uint8_t found;
    uint16_t configuration;
    uint16_t interface;
    uint16_t alternateSetting;
    uint32_t rate;
    uint8_t bitDepth;
    uint8_t channels;
};
static_assert(sizeof(KzAlternateSetting) == 16);

KzAlternateSetting kzFindAlternateSetting(const kzaudio::DescriptorBlock& block, uint32_t configuration,
                                          uint32_t rate, uint32_t bitDepth, uint32_t channels,
                                          bool refuseRanges, KzDirection direction);
