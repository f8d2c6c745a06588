#pragma once

// What a device keeps across plugs and program runs: its mode, flash and EEPROM, the property
// values, its mixer state and the test hooks set on it (`machine device N --set`). A snapshot is a byte blob:
//   "ASDS", u32 format version, u32 payload length, payload, u32 FNV-1a checksum of the payload
// all little-endian. A blob that fails any check is refused whole; nothing of it is loaded.

#include "platform/base/error.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/property_store.h"
#include "sim/hardware/flash_device.h"
#include "sim/hardware/quillen_hardware.h"

#include <array>
#include <string>
#include <vector>

namespace sim {

struct DeviceState {
    std::string product;
    int32_t mode = 0;
    FlashDevice::Flash flash{};
    FlashDevice::Eeprom eeprom{};
    PropertyValues properties;
    kzaudio::HardwareBlock mixer{}; // zero for devices without the interface's mixer
    QuillenHardware::State quillen;
    std::array<uint8_t, 256> tarvoRegisters{};
    std::array<uint8_t, 2> tarvoBitRegisters{};
    uint32_t driverVersion = kzaudio::kDriverVersion; // the kernel driver's version answer
    uint32_t latencyFrames = 0;                       // loopback latency
    uint32_t inputSignal = 0;                         // 0 loopback, 1 test signal (InputSignal)
};

// Two seconds at the highest rate: a longer delay line is no device's.
inline constexpr uint32_t kMaxLatencyFrames = 192000;

std::vector<uint8_t> serialiseState(const DeviceState& state);
platform::ErrorOr<DeviceState> deserialiseState(const std::vector<uint8_t>& blob);

} // namespace sim
