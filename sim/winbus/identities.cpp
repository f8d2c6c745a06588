#include "sim/winbus/identities.h"

namespace simbus {

namespace {

// Mode 6, the firmware-update mode: vendor 1D2A, product 0015, one vendor-specific interface
// without endpoints; everything goes over the default pipe.
constexpr std::uint8_t kUpdateDevice[18] = {18,   1,    0x10, 0x01, 0,    0, 0, 8, 0x2A,
                                            0x1D, 0x15, 0x00, 0x00, 0x01, 1, 2, 0, 1};
constexpr std::uint8_t kUpdateConfiguration[18] = {9, 2, 18, 0, 1, 1,    0, 0x80, 50,
                                                   9, 4, 0,  0, 0, 0xFF, 0, 0,    0};

constexpr UsbIdentity kIdentities[] = {
    {6, kUpdateDevice, kUpdateConfiguration, sizeof kUpdateConfiguration, u"Veltrona Electronic GmbH",
     u"ARCUS 12 USB", u"USB\\VID_1D2A&PID_0015", u"USB\\VID_1D2A&PID_0015&REV_0100\0USB\\VID_1D2A&PID_0015\0",
     u"USB\\Class_FF&SubClass_00&Prot_00\0USB\\Class_FF&SubClass_00\0USB\\Class_FF\0"},
};

} // namespace

const UsbIdentity* identityOf(std::uint32_t mode) {
    for (const UsbIdentity& identity : kIdentities)
        if (identity.mode == mode)
            return &identity;
    return nullptr;
}

} // namespace simbus
