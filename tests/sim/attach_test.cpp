#include "platform/devices/devicetree.h"
#include "platform/devices/setupapi.h"
#include "platform/kzaudio/kzaudio.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

// The platform loads the simulation on first use; it plugs what the environment names, skipping
// names it does not know.
TEST(Attach, PlugsTheDevicesNamedInTheEnvironment) {
    setenv("ARCUS12_SIM_DEVICES", "arcus12:4,quillen,nothing:3,arcus12:9,arcus12:6", 1);
    HDEVINFO set =
        setupDiGetClassDevs(&kzaudio::GUID_DEVINTERFACE_KZAUDIO, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SpDeviceInterfaceData data{sizeof data, {}, 0, 0};
    uint32_t count = 0;
    while (setupDiEnumDeviceInterfaces(set, &kzaudio::GUID_DEVINTERFACE_KZAUDIO, count, &data))
        ++count;
    setupDiDestroyDeviceInfoList(set);
    EXPECT_EQ(count, 2u);
    uint32_t present = 0;
    for (const auto& record : devices::listDevices())
        present += record.present;
    EXPECT_EQ(present, 3u); // and the interface in its firmware-update mode
}
