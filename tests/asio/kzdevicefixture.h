/*
 * Plugs one simulated device into a temporary machine and builds the driver's KzUsbAudioDevice on
 * the interface path listed for it. A test calls plug(), or plugAndIdentify() to have the device
 * identified and open as well; devInst ties the simulated device to the driver's object until
 * TearDown().
 */
#pragma once

// A machine with one simulated device plugged in, and the driver's device object on its path.

#include "asio/kzdriversettings.h"
#include "asio/kzregistrykey.h"
#include "asio/kzusbaudiodevice.h"
#include "platform/devices/devicetree.h"
#include "sim/kernel/audio_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DeviceFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // The driver's object goes first, while its device is still plugged in. devInst is still 0
        // if plugging failed.
        device.reset();
        if (devInst)
            sim::unplugDevice(devInst);
    }

    // Plugs the product and makes (but does not identify) its device object.
    void plug(const char* product, int mode = 0) {
        auto plugged = sim::plugDevice(product, mode);
        ASSERT_FALSE(plugged.isError());
        devInst = plugged.value();
        for (const auto& record : platform::devices::listDevices())
            if (record.devInst == devInst && !record.interfacePaths.empty())
                path = record.interfacePaths.front();
        ASSERT_FALSE(path.empty());
        device = std::make_unique<KzUsbAudioDevice>(path.c_str(), int32_t(devInst));
    }
    void plugAndIdentify(const char* product, int mode = 0) {
        plug(product, mode);
        ASSERT_TRUE(device->identify(settings));
        ASSERT_TRUE(device->isOpen());
    }
    std::shared_ptr<sim::SimDevice> sim() { return sim::pluggedDevice(devInst); }

    // Declared first, so it exists before settings is constructed and outlasts it.
    arcus_test::TempMachine machine;
    KzRegistryKey settings{kSettingsKeyPath};
    uint32_t devInst = 0;
    std::string path;
    std::unique_ptr<KzUsbAudioDevice> device;
};
