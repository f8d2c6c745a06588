#pragma once

// What a device keeps across plugs and program runs: its mode, flash, staging buffer and EEPROM
// with the program holding the flash (flash_holder.h), the property values, its mixer state, its
// hardware-block layout, the test hooks set on it (`machine device N
// --set`) and the log of the requests its hardware received. A snapshot is a byte blob:
//   "ASDS", u32 format version, u32 payload length, payload, u32 FNV-1a checksum of the payload
// all little-endian. A blob that fails any check is refused whole; nothing of it is loaded.
// Snapshots of format 2 (before layouts, Tarvo modes and the log) and 3 (before the staging
// buffer and the flash's holder) still load.

#include "platform/base/error.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/property_store.h"
#include "sim/hardware/flash_device.h"
#include "sim/hardware/flash_holder.h"
#include "sim/hardware/quillen_hardware.h"
#include "sim/hardware/tarvo_hardware.h"
#include "sim/kernel/request_log.h"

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
    kzaudio::HardwareBlock mixer{}; // the hardware block as the device holds it; zero without one
    QuillenHardware::State quillen;
    std::array<uint8_t, 256> tarvoRegisters{};
    std::array<uint8_t, 2> tarvoBitRegisters{};
    uint32_t driverVersion = kzaudio::kDriverVersion; // the kernel driver's version answer
    uint32_t latencyFrames = 0;                       // loopback latency beyond the hardware's
    uint32_t inputSignal = 0;                         // 0 loopback, 1 test signal (InputSignal)
    TarvoHardware::Modes tarvoModes;
    std::string blockLayout;        // block_fixtures.h; empty: the product's own (format 2)
    uint32_t blockRestart = 0;      // RestartRule
    uint32_t blockReadFailures = 0; // hardware-block reads still to fail
    std::vector<RequestRecord> requestLog;
    uint32_t requestLogNext = 1;
    FlashDevice::Staging staging{}; // what the last loads left in the staging buffer
    FlashHolder flashHolder;        // the program updating the flash
};

// Two seconds at the highest rate: a longer delay line is no device's.
inline constexpr uint32_t kMaxLatencyFrames = 192000;
// More failed reads than a test could want.
inline constexpr uint32_t kMaxBlockReadFailures = 100000;

std::vector<uint8_t> serialiseState(const DeviceState& state);
platform::ErrorOr<DeviceState> deserialiseState(const std::vector<uint8_t>& blob);

} // namespace sim
