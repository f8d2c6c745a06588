// The control panel's device link against the simulated kernel driver and hand-made device nodes:
// modes from device paths, the device found in each situation, the display names' fallbacks, and
// property requests that fail or reach a closed handle.

#include "cpl/devicelink.h"

#include "platform/devices/devicetree.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/kernel/audio_driver.h"
#include "sim/usb/usb_ids.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace cpl;
using namespace kzaudio;
namespace devices = platform::devices;

namespace {

class DeviceLinkTest : public ::testing::Test {
protected:
    // Nodes from plug() and addNode() share one list. The simulator's unplug is tried first, and a
    // node it does not take is removed from the device tree directly. Some tests have already
    // removed theirs, so an id may be stale here and the result of the last call is not checked.
    void TearDown() override {
        for (std::uint32_t devInst : m_plugged)
            if (!sim::unplugDevice(devInst))
                devices::surpriseRemove(devInst);
    }

    std::uint32_t plug(const char* product, int mode) {
        auto devInst = sim::plugDevice(product, mode);
        EXPECT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
        return devInst.value();
    }

    // A device node no driver of ours serves, with the interfaces given.
    std::uint32_t addNode(const std::string& hardwareId,
                          std::vector<devices::InterfaceDescription> interfaces,
                          const std::string& friendlyName = "", const std::string& description = "Device") {
        devices::DeviceDescription d;
        d.hardwareId = hardwareId;
        d.friendlyName = friendlyName;
        d.description = description;
        d.interfaces = std::move(interfaces);
        auto devInst = devices::addDevice(d);
        EXPECT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
        return devInst.value();
    }

    // The device must come from plug() and still be plugged, because the lookup is dereferenced at
    // once. The log is returned by value, so it stays usable after the device goes.
    std::vector<sim::PropertyRecord> log(std::uint32_t devInst) {
        return sim::pluggedDevice(devInst)->propertyLog();
    }

    // TearDown() runs before the members are destroyed, so the devices are taken away while the
    // machine still exists.
    arcus_test::TempMachine m_machine;
    std::vector<std::uint32_t> m_plugged;
};

} // namespace

TEST(HardwareModeTable, ModesAndTextsFromDevicePaths) {
    // The panel and the simulator each define the vendor id; if they drifted apart, the panel
    // would not recognise simulated devices.
    static_assert(kVendorId == sim::usbid::kArcusVendor);
    const std::string tail = "#6&0000000b&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    // Put on both sides of the markers in one row, this shows that they are found at any depth and
    // that a long path is not cut before the search.
    const std::string longPart(1000, 'x');
    // A mode needs both the vendor marker and a known product marker, in either letter case. The
    // right product with vid_1d3a gives 0, and so does vid_1d2a with pid_0099. With pid_0013 and
    // pid_0010 in one path the result is 4, although pid_0010 comes later in the text: the order
    // of the table decides, not that of the path.
    struct Case {
        std::string path;
        HardwareMode mode;
        const char* text;
    } cases[] = {
        {"\\\\?\\usb#vid_1d2a&pid_0010" + tail, 1, "ARCUS 12 - Mode1 - 24Bit/96Khz Record only"},
        {"\\\\?\\USB#VID_1D2A&PID_0011" + tail, 2, "ARCUS 12 - Mode2 - 24Bit/96Khz Playback only"},
        {"\\\\?\\usb#vid_1d2a&pid_0012" + tail, 3, "ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel"},
        {"\\\\?\\usb#vid_1d2a&pid_0013" + tail, 4, "ARCUS 12 - Mode4 - 16Bit/48Khz 6 Channel"},
        {"\\\\?\\usb#vid_1d2a&pid_0014" + tail, 5, "ARCUS 12 - ASIO Mode"},
        {"\\\\?\\usb#vid_1d2a&pid_0015" + tail, 6, "ARCUS 12 - Flashupdate"},
        {"\\\\?\\usb#vid_1d2a&pid_11ff" + tail, 6, "ARCUS 12 - Flashupdate"},
        {"\\\\?\\usb#vid_1d3a&pid_0014" + tail, 0, "ARCUS 12 - No device"},
        {"\\\\?\\usb#pid_0014" + tail, 0, "ARCUS 12 - No device"},
        {"\\\\?\\usb#vid_1d2a&pid_0099" + tail, 0, "ARCUS 12 - No device"},
        // Every marker is tested; the last row that matches wins.
        {"\\\\?\\usb#vid_1d2a&pid_0013&pid_0010" + tail, 4, "ARCUS 12 - Mode4 - 16Bit/48Khz 6 Channel"},
        {"\\\\?\\usb#" + longPart + "vid_1d2a&pid_0012" + longPart, 3,
         "ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel"},
        {"", 0, "ARCUS 12 - No device"},
    };
    // One link serves all rows, so each lookup has to replace the mode and text of the row before.
    // The unknown ids follow a flash-update row and would otherwise still report mode 6.
    DeviceLink link;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(link.LookupMode(c.path), c.mode);
        EXPECT_EQ(link.modeText(), c.text);
    }
}

TEST_F(DeviceLinkTest, NothingPluggedIsNoDevice) {
    DeviceLink link;
    EXPECT_EQ(link.OpenDevice(), DeviceState::NoDevice);
    EXPECT_FALSE(link.deviceFound());
    EXPECT_EQ(link.modeText(), kNoDeviceText);
    EXPECT_EQ(link.deviceHandle(), platform::INVALID_HANDLE_VALUE);
}

TEST_F(DeviceLinkTest, AnAudioModeOpensTheAudioInterfaceAndSaysSoOncePerLink) {
    std::uint32_t first = plug("arcus12", 3);
    DeviceLink link;
    EXPECT_EQ(link.OpenDevice(), DeviceState::Ready);
    EXPECT_TRUE(link.deviceFound());
    EXPECT_TRUE(link.panelPresentSent());
    EXPECT_EQ(link.modeText(), "ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel");
    // A record holds the request code, whether it was a write, the index, the value and whether it
    // succeeded. Here that is a single successful write of 1 at index 0.
    const std::vector<sim::PropertyRecord> presentOnce = {{IOCTL_CPL_PANEL_PRESENT, true, 0, 1, true}};
    EXPECT_EQ(log(first), presentOnce);
    // Pulled and plugged again, in another mode: opened again, and nothing more is said.
    link.CloseDevice();
    EXPECT_EQ(link.deviceState(), DeviceState::NoDevice);
    // deviceFound() therefore tells that a device was opened at some time, not that one is open
    // now; deviceState() is the one to ask for that.
    EXPECT_TRUE(link.deviceFound()) << "closing leaves the flag";
    sim::unplugDevice(first);
    std::uint32_t second = plug("arcus12", 5);
    EXPECT_EQ(link.OpenDevice(), DeviceState::Ready);
    // The link remembers that it has announced the panel, and CloseDevice() does not reset this.
    // The second device gets no announcement even though it never received one.
    EXPECT_TRUE(log(second).empty());
}

TEST_F(DeviceLinkTest, OnlyOurDevicesOfferedAsOurAudioInterfaceAreOpened) {
    const std::string ours = "USB\\VID_1D2A&PID_0012";
    // DriverNotLoaded means that our hardware is present but no audio interface carries our name.
    // NoDevice covers two cases: the hardware is not ours, or the interface looks right but its
    // path cannot be opened. The rows vary the hardware id, the interfaces and the friendly name
    // to separate these.
    struct Case {
        const char* what;
        std::string hardwareId;
        std::vector<devices::InterfaceDescription> interfaces;
        std::string friendlyName;
        DeviceState state;
    } cases[] = {
        {"no driver offers it",
         ours,
         {{GUID_DEVINTERFACE_USB_DEVICE, ""}},
         "ARCUS 12 USB Audio",
         DeviceState::DriverNotLoaded},
        {"an audio interface under another name",
         ours,
         {{KSCATEGORY_AUDIO, "wave"}, {GUID_DEVINTERFACE_USB_DEVICE, ""}},
         "Generic USB Audio",
         DeviceState::DriverNotLoaded},
        {"another maker's device",
         "USB\\VID_1D3A&PID_0012",
         {{KSCATEGORY_AUDIO, "wave"}, {GUID_DEVINTERFACE_USB_DEVICE, ""}},
         "ARCUS 12 USB Audio",
         DeviceState::NoDevice},
        {"our name and interface, but no driver behind the path",
         ours,
         {{KSCATEGORY_AUDIO, "wave"}, {GUID_DEVINTERFACE_USB_DEVICE, ""}},
         "ARCUS 12 USB Audio",
         DeviceState::NoDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t devInst = addNode(c.hardwareId, c.interfaces, c.friendlyName);
        // A new link for each row keeps the state left by one from showing up in the next.
        DeviceLink link;
        EXPECT_EQ(link.OpenDevice(), c.state);
        EXPECT_FALSE(link.deviceFound());
        EXPECT_EQ(link.deviceHandle(), platform::INVALID_HANDLE_VALUE);
        // Removed within the loop, not left to TearDown(): a node of ours still present from the
        // first row would be found in the third, which expects no device of ours at all.
        devices::surpriseRemove(devInst);
    }
}

TEST_F(DeviceLinkTest, TheFirmwareUpdateModeIsLookedForOnTheUsbDevicePath) {
    // Until the flash-update driver serves the path, opening it fails and there is no device.
    plug("arcus12", 6);
    DeviceLink link;
    EXPECT_EQ(link.OpenDevice(), DeviceState::NoDevice);
    // The text comes from the path lookup, which succeeds before the opening fails. So a link
    // without a device can still name the mode it saw.
    EXPECT_EQ(link.modeText(), "ARCUS 12 - Flashupdate");
    EXPECT_FALSE(link.deviceFound());
}

TEST_F(DeviceLinkTest, DisplayNamesFallBackToTheDescriptionAndThenToThePath) {
    // The longest name that fits leaves one byte for the terminator. One character more and the
    // friendly name is passed over entirely, not shortened.
    const std::string limit(kDisplayNameBytes - 1, 'f'), tooLong(kDisplayNameBytes, 'f');
    struct Case {
        std::string friendlyName;
        std::string description;
        // Set for the row where neither text fits; the expected name is then built from the path
        // the link reports, as that is known only at run time.
        bool pathIsName;
        std::string name;
    } cases[] = {
        {"Friendly", "Described", false, "Friendly"}, {limit, "Described", false, limit},
        {tooLong, "Described", false, "Described"},   {"", "Described", false, "Described"},
        {tooLong, std::string(300, 'd'), true, ""},
    };
    // A class of the test's own, so that the enumeration finds the node added in this round and no
    // other.
    const platform::Guid kClass = {0x0C91A3E0, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    for (const auto& c : cases) {
        // The 400 extra characters make the path longer than a display name can be. The path
        // itself must come back whole, while a name taken from it is cut to kDisplayNameBytes - 1
        // characters.
        std::uint32_t devInst = addNode("USB\\VID_1D2A&PID_0010&" + std::string(400, 'p'), {{kClass, ""}},
                                        c.friendlyName, c.description);
        DeviceLink link;
        auto entries = link.EnumerateInterfaces(kClass);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_GT(entries[0].path.size(), 400u);
        EXPECT_EQ(link.LookupMode(entries[0].path), 1) << "a long path is matched whole";
        EXPECT_EQ(entries[0].name, c.pathIsName ? entries[0].path.substr(0, kDisplayNameBytes - 1) : c.name);
        // The next round again expects exactly one entry of this class.
        devices::surpriseRemove(devInst);
    }
}

TEST_F(DeviceLinkTest, PropertiesTravelInTheirWidthAndFailedReadsKeepTheVariable) {
    std::uint32_t devInst = plug("arcus12", 5);
    DeviceLink link;
    // Both variables start with recognisable values, so a failed read that wrote anything to them
    // would show.
    std::uint16_t narrow = 0xBEEF;
    std::uint32_t wide = 0xDEADBEEF;
    EXPECT_FALSE(link.GetProperty(IOCTL_CPL_OUTPUT_VOLUME, 0, narrow)) << "closed";
    EXPECT_FALSE(link.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, 0, 1, 16));
    EXPECT_EQ(narrow, 0xBEEF);
    ASSERT_EQ(link.OpenDevice(), DeviceState::Ready);
    // Opening the device has logged the panel announcement; clearing it leaves just the requests
    // made below for the final comparison.
    sim::pluggedDevice(devInst)->clearPropertyLog();

    EXPECT_TRUE(link.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, 2, 0x70014, 16)); // the high half goes as 0
    EXPECT_TRUE(link.SetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, 0x12345678, 32));
    // The width of a read follows from the type of the variable, 16 bits here and 32 for wide,
    // whereas SetProperty() is told its width as an argument.
    EXPECT_TRUE(link.GetProperty(IOCTL_CPL_OUTPUT_VOLUME, 2, narrow));
    EXPECT_EQ(narrow, 0x14);
    EXPECT_TRUE(link.GetProperty(IOCTL_CPL_SETTINGS_SYNC, 0, wide));
    EXPECT_EQ(wide, 0x12345678u);
    // Only the next request for this code and index fails.
    sim::pluggedDevice(devInst)->failNextProperty(IOCTL_CPL_OUTPUT_VOLUME, 2);
    // Differs from the stored 0x14, so a read that failed but still delivered the value would be
    // noticed.
    narrow = 0x2A;
    EXPECT_FALSE(link.GetProperty(IOCTL_CPL_OUTPUT_VOLUME, 2, narrow));
    EXPECT_EQ(narrow, 0x2A);
    // The failed read is logged too, with 0x2A: the request carried the caller's variable to the
    // device and the value came back unchanged.
    const std::vector<sim::PropertyRecord> expected = {
        {IOCTL_CPL_OUTPUT_VOLUME, true, 2, 0x14, true},
        {IOCTL_CPL_SETTINGS_SYNC, true, 0, 0x12345678, true},
        {IOCTL_CPL_OUTPUT_VOLUME, false, 2, 0x14, true},
        {IOCTL_CPL_SETTINGS_SYNC, false, 0, 0x12345678, true},
        {IOCTL_CPL_OUTPUT_VOLUME, false, 2, 0x2A, false},
    };
    EXPECT_EQ(log(devInst), expected);
}

TEST_F(DeviceLinkTest, ADevicePulledBetweenListingAndOpeningIsNoDevice) {
    // EnumerateInterfaces() is virtual, which gives the test a place between listing and opening.
    // The list is taken first and the device pulled afterwards, so the link goes on with an entry
    // whose device is gone.
    class PullingLink : public DeviceLink {
    public:
        explicit PullingLink(std::uint32_t devInst) : m_devInst(devInst) {}
        std::vector<DeviceInterfaceEntry> EnumerateInterfaces(const platform::Guid& interfaceClass) override {
            auto entries = DeviceLink::EnumerateInterfaces(interfaceClass);
            // Limited to the audio class, so a listing of another class leaves the device in
            // place.
            if (interfaceClass == KSCATEGORY_AUDIO)
                sim::unplugDevice(m_devInst);
            return entries;
        }

    private:
        std::uint32_t m_devInst;
    };
    PullingLink link(plug("arcus12", 5));
    EXPECT_EQ(link.OpenDevice(), DeviceState::NoDevice);
    EXPECT_FALSE(link.deviceFound());
    // The announcement counts as sent only once a device has been opened, so a later successful
    // opening can still make it.
    EXPECT_FALSE(link.panelPresentSent());
}

TEST_F(DeviceLinkTest, OneInstancePerMachine) {
    // Both links are alive together, and the one created first is also asked first, so the test
    // holds whether the claim is made on creation or on asking.
    DeviceLink first, second;
    EXPECT_TRUE(first.IsFirstInstance());
    EXPECT_FALSE(second.IsFirstInstance());
}
