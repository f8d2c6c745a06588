#pragma once

// KzDeviceKind: the device families the driver treats specially, recognised by their USB vendor and
// product identifiers, and the few single products with a quirk of their own. The identifiers are
// build constants of the driver; the kernel driver only reports them.
//
// Threads: any thread; the tables are constant.

#include <cstdint>

enum class KzDeviceKind : int32_t {
    TarvoUnit4 = 0,    // Tarvo mixer on control unit 4
    TarvoUnit5 = 1,    // Tarvo mixer on control unit 5
    QuillenMixer = 2,  // Quillen mixer
    ShortTransfer = 3, // transfer length limited to 5 ms
    OwnAsioMode = 4,   // the interface itself in its ASIO mode
};

struct KzUsbId {
    uint16_t vendor;
    uint16_t product;
};

namespace kzid {
// The interface's maker and the makers of the other families.
inline constexpr uint16_t kArcusVendor = 0x1D2A;
inline constexpr uint16_t kVendorA = 0x1D3A;
inline constexpr uint16_t kVendorB = 0x1D4B;
inline constexpr uint16_t kVendorC = 0x1D5C;
inline constexpr uint16_t kVendorD = 0x1D6D;
inline constexpr uint16_t kVendorE = 0x1D7E;
inline constexpr uint16_t kVendorF = 0x1D8F;

inline constexpr KzUsbId kArcusAsioMode{kArcusVendor, 0x0014};
inline constexpr KzUsbId kTarvoUnit4{kVendorA, 0x0401};
inline constexpr KzUsbId kTarvoUnit5{kVendorA, 0x0501};
inline constexpr KzUsbId kQuillenB{kVendorB, 0x0201};
inline constexpr KzUsbId kQuillenC1{kVendorC, 0x0301};
inline constexpr KzUsbId kQuillenC2{kVendorC, 0x0302};
inline constexpr KzUsbId kShort1{kVendorA, 0x0A01};
inline constexpr KzUsbId kShort2{kVendorA, 0x0A02};
inline constexpr KzUsbId kShortReorder1{kVendorA, 0x0A03};
inline constexpr KzUsbId kShortReorder2{kVendorA, 0x0A04};
inline constexpr KzUsbId kVantrel{kVendorD, 0x0601};
inline constexpr KzUsbId kOrsalin{kVendorD, 0x0602};
inline constexpr KzUsbId kBigEndian{kVendorE, 0x0701};
inline constexpr KzUsbId kSplitOrder{kVendorF, 0x0801};
} // namespace kzid

// False for a kind number outside the table.
bool kzIsKind(KzUsbId id, int32_t kind);
// The two ShortTransfer products whose 8 output slots take host channels 0, 2, 4, 6, 1, 3, 5, 7.
bool kzReordersOutput(KzUsbId id);
// 24-bit samples big-endian in every format.
bool kzIsBigEndianProduct(KzUsbId id);
// Split byte order at 1 in, 1 out, 96000 Hz.
bool kzIsSplitOrderProduct(KzUsbId id);
// "Vantrel" or "Orsalin" for the two products shown under another name, else null.
const char* kzProductNameOverride(KzUsbId id);
