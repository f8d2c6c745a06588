#pragma once

// The interface's hardware modes as its USB product identifiers name them. A device path belongs to
// the interface when it holds the vendor marker, "VID_" and the vendor identifier in four
// upper-case hexadecimal digits; its product marker then gives the mode: 1 to 5 the audio modes
// the kernel audio driver serves (5 is the ASIO mode), 6 the firmware-update mode the flash-update
// driver serves, 0 no device of ours. Each mode has the text the main window shows as its caption.
//
// Threads: any thread; no state.

#include <cstdint>
#include <string>

namespace cpl {

using HardwareMode = int;

constexpr HardwareMode kNoHardwareMode = 0;
constexpr HardwareMode kFirmwareUpdateMode = 6;

// The interface's maker, as the device reports it on the bus.
constexpr std::uint16_t kVendorId = 0x1D2A;

constexpr const char* kNoDeviceText = "ARCUS 12 - No device";

struct ModeMatch {
    HardwareMode mode;
    const char* text;
};

// The path is compared in upper case. Without the vendor marker it is mode 0; otherwise every
// product marker is tested in the table's order and the last that matches wins.
ModeMatch matchMode(const std::string& devicePath);

} // namespace cpl
