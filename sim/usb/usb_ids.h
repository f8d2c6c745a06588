#pragma once

// USB vendor and product identifiers of every device the simulation can plug in. They are our own
// fictional values; the audio interface's product identifiers are fixed by its mode markers
// (PID_0010 to PID_0015 and PID_11FF).

#include <cstdint>

namespace sim::usbid {

// Vendors: the interface's maker, the makers A to F of the other device families, and maker G of a
// plain class-compliant device.
inline constexpr uint16_t kArcusVendor = 0x1D2A;
inline constexpr uint16_t kVendorA = 0x1D3A; // Tarvo units and the short-transfer products
inline constexpr uint16_t kVendorB = 0x1D4B; // one Quillen product
inline constexpr uint16_t kVendorC = 0x1D5C; // two Quillen products
inline constexpr uint16_t kVendorD = 0x1D6D; // the two name-override products
inline constexpr uint16_t kVendorE = 0x1D7E; // big-endian 24-bit samples
inline constexpr uint16_t kVendorF = 0x1D8F; // split byte order at 1 in, 1 out, 96 kHz
inline constexpr uint16_t kVendorG = 0x1D9A; // nothing special: 20 and 32-bit samples, 10 channels

// The interface, one product identifier per hardware mode.
inline constexpr uint16_t kArcusMode1 = 0x0010;
inline constexpr uint16_t kArcusMode2 = 0x0011;
inline constexpr uint16_t kArcusMode3 = 0x0012;
inline constexpr uint16_t kArcusMode4 = 0x0013;
inline constexpr uint16_t kArcusMode5 = 0x0014;
inline constexpr uint16_t kArcusMode6 = 0x0015;
inline constexpr uint16_t kArcusBootLoader = 0x11FF; // mode 6 as a blank device enumerates

inline constexpr uint16_t kTarvoUnit4 = 0x0401;
inline constexpr uint16_t kTarvoUnit5 = 0x0501;
inline constexpr uint16_t kQuillenB = 0x0201;
inline constexpr uint16_t kQuillenC1 = 0x0301;
inline constexpr uint16_t kQuillenC2 = 0x0302;
inline constexpr uint16_t kShort1 = 0x0A01;
inline constexpr uint16_t kShort2 = 0x0A02;
inline constexpr uint16_t kShort3 = 0x0A03; // 8 outputs, reordered slots
inline constexpr uint16_t kShort4 = 0x0A04; // 8 outputs, reordered slots
inline constexpr uint16_t kVantrel = 0x0601;
inline constexpr uint16_t kOrsalin = 0x0602;
inline constexpr uint16_t kBigEndian = 0x0701;
inline constexpr uint16_t kSplitOrder = 0x0801;
inline constexpr uint16_t kWideRange = 0x0901;
inline constexpr uint16_t kTenChannels = 0x0902;         // more channels than the driver's tables hold
inline constexpr uint16_t kThreeConfigurations = 0x0903; // the settings panel's configuration list
inline constexpr uint16_t kNoFormat = 0x0904;            // streaming interfaces without any format

} // namespace sim::usbid
