#pragma once

// What a device offers, in two shapes: the plan a product is built from (what the descriptor
// writer turns into USB Audio Class descriptor bytes) and the parsed description (what the
// descriptor parser reads back from those bytes, and what the kernel driver stand-in encodes).
// Plain values; no thread owns them.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <vector>

namespace sim {

enum class Direction : uint8_t { HostToDevice, DeviceToHost };

// One Format Type I: discrete rates, or a continuous range low..high.
struct AudioFormat {
    uint8_t bitResolution = 0;
    uint8_t channels = 0;
    bool continuous = false;
    uint32_t lowestRate = 0;
    uint32_t highestRate = 0;
    std::vector<uint32_t> rates;

    bool operator==(const AudioFormat&) const = default;
};

// One AudioStreaming interface: alternate setting 0 carries no bandwidth, each format is one more.
struct StreamPlan {
    Direction direction = Direction::HostToDevice;
    std::vector<AudioFormat> formats;
};

// One USB configuration of a product in one mode.
struct ConfigurationPlan {
    std::vector<StreamPlan> streams;
    std::vector<uint8_t> featureUnits; // AudioControl feature unit ids (the family mixers' units)
    uint8_t selectorUnit = 0;          // 0: none
    uint8_t selectorInputs = 0;
    bool vendorOnly = false; // the firmware-update personality: one vendor-specific interface
};

struct ParsedEndpoint {
    uint8_t address = 0;
    uint16_t maxPacketSize = 0;
    bool operator==(const ParsedEndpoint&) const = default;
};

struct ParsedAlternateSetting {
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0;
    uint8_t interfaceSubClass = 0;
    AudioFormat format; // zero when the setting carries none
    std::vector<ParsedEndpoint> endpoints;
};

struct ParsedInterface {
    uint8_t number = 0;
    std::vector<ParsedAlternateSetting> alternateSettings;
};

struct ParsedConfiguration {
    uint8_t value = 0;
    std::vector<ParsedInterface> interfaces;
};

struct ParsedDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t maxPacketSize0 = 0;
    std::vector<ParsedConfiguration> configurations;
};

// Bytes a sample of this bit depth takes in a USB subframe.
inline uint8_t subframeBytes(uint8_t bits) {
    return kzaudio::bytesPerSample(bits);
}

} // namespace sim
