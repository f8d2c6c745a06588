/*
 * Plugs simulated devices into the process's device tree and looks at them from the host's side:
 * it lists them by interface class, opens the paths found there, and sends driver requests whose
 * effect is then read back from the device model. A device in firmware-update mode is reached
 * through USB vendor requests instead. The tests share one device tree, and one of them counts
 * what is present, so each unplugs the devices it plugged before it ends.
 */
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/devices/setupapi.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/hardware/flash_layout.h"
#include "sim/kernel/audio_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sim;
using namespace kzaudio;
using namespace platform;

namespace {

struct Found {
    std::string path;
    std::string friendlyName;
};

// The present interfaces of a class with their devices' friendly names, as the control panel lists them.
std::vector<Found> interfacesOf(const Guid& cls) {
    std::vector<Found> found;
    HDEVINFO set = setupDiGetClassDevs(&cls, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SpDeviceInterfaceData data{sizeof data, {}, 0, 0};
    // Enumeration ends at the first index the call refuses; an interface whose detail can't be
    // read is skipped without ending the loop.
    for (uint32_t i = 0; setupDiEnumDeviceInterfaces(set, &cls, i, &data); ++i) {
        std::vector<char> detailBytes(512);
        auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(detailBytes.data());
        // cbSize names the fixed part of the record, a 4-byte size plus one path character, not
        // the 512 bytes allocated. The buffer's real length goes in as a separate argument.
        detail->cbSize = 5;
        SpDevinfoData devinfo{sizeof devinfo, {}, 0, 0};
        if (!setupDiGetDeviceInterfaceDetail(set, &data, detail, 512, nullptr, &devinfo))
            continue;
        // Zeroed first, because the result of the property read isn't checked: a device without a
        // friendly name is listed with an empty one.
        char name[256] = {};
        setupDiGetDeviceRegistryProperty(set, &devinfo, SPDRP_FRIENDLYNAME, nullptr, name, sizeof name,
                                         nullptr);
        found.push_back({detail->devicePath, name});
    }
    setupDiDestroyDeviceInfoList(set);
    return found;
}

// Lets paths be compared whatever their case. The cast matters because toupper is undefined for
// negative char values.
std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives back INVALID_HANDLE_VALUE when the open is refused and asserts nothing itself, so a test
// can also expect the refusal.
Handle open(const std::string& path) {
    return createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                      0);
}

} // namespace

TEST(AudioDriver, TheControlPanelFindsTheInterfaceAndReadsItsFirmware) {
    auto devInst = plugDevice("arcus12", 5);
    ASSERT_FALSE(devInst.isError());
    std::string path;
    for (const auto& f : interfacesOf(KSCATEGORY_AUDIO))
        if (f.friendlyName.find("ARCUS 12 U") != std::string::npos)
            path = f.path;
    ASSERT_FALSE(path.empty());
    EXPECT_NE(upper(path).find("VID_1D2A&PID_0014"), std::string::npos);
    Handle h = open(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The same 16 bytes serve as input and output. That the request reached the device is shown by
    // its panelPresent property, not by what comes back here.
    CplPropertyRequest r{1, {}, 0, 1};
    uint32_t returned = 0;
    EXPECT_TRUE(deviceIoControl(h, IOCTL_CPL_PANEL_PRESENT, &r, 16, &r, 16, &returned, nullptr));
    EXPECT_EQ(pluggedDevice(devInst.value())->properties().panelPresent, 1u);
    FirmwareVersionBlock block{};
    ASSERT_TRUE(
        deviceIoControl(h, IOCTL_CPL_FIRMWARE_VERSION, nullptr, 0, &block, sizeof block, &returned, nullptr));
    EXPECT_EQ(returned, 22u);
    EXPECT_EQ(block.version, 0x0109);
    closeHandle(h);
    // An instance number is good for one unplug; the second call must report that nothing was
    // there.
    EXPECT_TRUE(unplugDevice(devInst.value()));
    EXPECT_FALSE(unplugDevice(devInst.value()));
}

TEST(AudioDriver, TheDriverLibraryFindsEveryServedDeviceUnderItsClass) {
    auto tarvo = plugDevice("tarvo5", 0);
    auto boot = plugDevice("arcus12", 6);
    ASSERT_FALSE(tarvo.isError());
    ASSERT_FALSE(boot.isError());
    // A mode the product lacks and an unknown product both end in an error, so neither adds a
    // device to the count below.
    EXPECT_TRUE(plugDevice("arcus12", 9).isError());
    EXPECT_TRUE(plugDevice("nothing", 0).isError());

    std::vector<Found> served = interfacesOf(GUID_DEVINTERFACE_KZAUDIO);
    ASSERT_EQ(served.size(), 1u); // the firmware-update mode belongs to the flash-update driver
    Handle control = open(served[0].path);
    // One interface path leads to two handles: the bare path for control requests and the "\IO"
    // suffix for the stream. Another suffix must be refused, not treated as the bare path.
    Handle stream = open(served[0].path + "\\IO");
    ASSERT_NE(control, INVALID_HANDLE_VALUE);
    ASSERT_NE(stream, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(served[0].path + "\\Other"), INVALID_HANDLE_VALUE);
    char name[255] = {};
    uint32_t returned = 0;
    ASSERT_TRUE(
        deviceIoControl(control, IOCTL_KZ_GET_PRODUCT_NAME, nullptr, 0, name, 255, &returned, nullptr));
    EXPECT_STREQ(name, "Tarvo Five");
    // A Tarvo select pulse through the control request, as the family mixer sends it.
    uint8_t select[9] = {0x21, 0x01, 0x00, 0x01, 0x00, 0x05, 0x01, 0x00, 0x01};
    EXPECT_TRUE(deviceIoControl(control, IOCTL_KZ_CONTROL_REQUEST, select, 9, select, 9, &returned, nullptr));
    EXPECT_TRUE(pluggedDevice(tarvo.value())->tarvo()->selected());
    closeHandle(stream);
    closeHandle(control);

    bool usbSeen = false;
    // The update-mode device is absent from the audio driver's class but must still show under the
    // USB class, recognised by the product id of mode 6.
    for (const auto& f : interfacesOf(GUID_DEVINTERFACE_USB_DEVICE))
        usbSeen |= upper(f.path).find("PID_0015") != std::string::npos;
    EXPECT_TRUE(usbSeen);
    unplugDevice(tarvo.value());
    unplugDevice(boot.value());
}

TEST(AudioDriver, FirmwareUpdateModeShowsItsFlashOnTheUsbBus) {
    auto boot = plugDevice("arcus12boot", 6);
    ASSERT_FALSE(boot.isError());
    auto device = pluggedDevice(boot.value());
    EXPECT_EQ(device->usbDeviceDescriptor().at(7), 8); // endpoint-0 packet size: the page's chunk
    auto product = device->usbStringDescriptor(2);
    ASSERT_TRUE(product);
    // A string descriptor counts its two header bytes and two bytes per UTF-16 unit, so a
    // 12-character name gives 26. The next byte, 3, is the USB type for strings.
    EXPECT_EQ(product->at(0), 2 + 2 * 12);
    EXPECT_EQ(product->at(1), 3);
    EXPECT_FALSE(device->usbStringDescriptor(3));
    uint8_t word[2] = {};
    EXPECT_TRUE(device->usbVendorIn(flash::kReadRequest, flash::kEepromGuardWord, 1, word));
    uint8_t buffer[128];
    auto n = device->usbVendorIn(flash::kReadRequest, flash::kFlashGuardWord, 0x800, buffer);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 128u);
    EXPECT_EQ(buffer[0], 0xFF); // a blank device
    unplugDevice(boot.value());
    // The pointer taken before the unplug is still used here, and the same read that gave 128
    // bytes must now come back empty.
    EXPECT_FALSE(device->usbVendorIn(flash::kReadRequest, flash::kFlashGuardWord, 0x800, buffer));

    // The flash requests belong to update mode only: a plugged device in an audio mode refuses the
    // identical read.
    auto audio = plugDevice("arcus12", 3);
    ASSERT_FALSE(audio.isError());
    EXPECT_FALSE(pluggedDevice(audio.value())
                     ->usbVendorIn(flash::kReadRequest, flash::kFlashGuardWord, 0x800, buffer));
    unplugDevice(audio.value());
}
