// The main window following the interface: pages by hardware mode, start without a device, a
// device pulled and plugged again, the poll's direct-monitoring copy and its pause while hidden,
// links reloaded on the second tick, and what exit tells the device.

#include "appfixture.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/pageinfo.h"
#include "cpl/pageoutput.h"
#include "cpl/pageupdate.h"
#include "platform/devices/devicetree.h"
#include "platform/kzaudio/kzaudio.h"

using namespace kzaudio;
using cpl::CArcus12Sheet;
using cpl::PageEnabling;
using Log = std::vector<sim::PropertyRecord>;
using cpl_test::got;
using cpl_test::sent;

namespace {

class SheetTest : public cpl_test::AppTest {};

} // namespace

// The table covers modes 0 to 7. Modes 1 to 5 have the first two pages, only 3 and 4 add the
// third, and 6 has the fourth alone. Modes 0 and 7 get no page, so a value past the last mode with
// pages enables nothing.
TEST(PageEnablingTable, PagesByHardwareMode) {
    struct Case {
        cpl::HardwareMode mode;
        PageEnabling pages;
    } cases[] = {
        {0, {false, false, false, false}}, {1, {true, true, false, false}},   {2, {true, true, false, false}},
        {3, {true, true, true, false}},    {4, {true, true, true, false}},    {5, {true, true, false, false}},
        {6, {false, false, false, true}},  {7, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(cpl::pageEnablingFor(c.mode), c.pages);
    }
}

// Nothing is plugged before start(), so the sheet must come up on its own with the output page
// disabled.
TEST_F(SheetTest, WithoutADeviceTheInformationPageIsInFrontAndExplains) {
    CArcus12Sheet& sheet = start();
    EXPECT_EQ(sheet.GetWindowText(), "ARCUS 12 - No device");
    EXPECT_EQ(sheet.GetActivePage(), &sheet.infoPage());
    EXPECT_FALSE(sheet.outputPage().enabled());
    const std::string text = sheet.infoPage().textControl()->GetWindowText();
    EXPECT_NE(text.find("No device connected !"), std::string::npos) << text;
    EXPECT_NE(text.find("-> Not detected or Mac"), std::string::npos) << text;
}

TEST_F(SheetTest, PullingAMode3DeviceDisablesThePagesAndPluggingItAgainOpensItOnce) {
    // plug() returns the number under which this device's log is kept, so the first and the second
    // device can be checked apart. It comes before start(), as the sheet is to find the device
    // already there.
    std::uint32_t first = plug("arcus12", 3);
    CArcus12Sheet& sheet = start();
    EXPECT_EQ(sheet.GetWindowText(), "ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel");
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(sheet.outputPage().enabled());
    // The very first request the device sees is the panel announcing itself with 1; the last one
    // at exit takes it back with 0.
    EXPECT_EQ(log(first).front(), sent(IOCTL_CPL_PANEL_PRESENT, 0, 1));

    unplug(first);
    // The sheet learns of a change in the machine only when it is delivered, so the checks on the
    // sheet come after this call.
    deliverDeviceChanges();
    EXPECT_EQ(sheet.GetWindowText(), "No Device");
    EXPECT_FALSE(sheet.outputPage().enabled());
    EXPECT_FALSE(sheet.pollRunning());
    EXPECT_EQ(sheet.outputPage().levelText(2)->GetWindowText(), "-63 dB");
    // The handle has to go back to invalid here, or the app would go on holding the device that
    // was pulled.
    EXPECT_EQ(m_app.deviceHandle(), platform::INVALID_HANDLE_VALUE);

    // The second device has another mode than the first, so a title left over from the first would
    // show.
    std::uint32_t second = plug("arcus12", 4);
    deliverDeviceChanges();
    EXPECT_EQ(sheet.GetWindowText(), "ARCUS 12 - Mode4 - 16Bit/48Khz 6 Channel");
    EXPECT_TRUE(sheet.outputPage().enabled());
    EXPECT_TRUE(sheet.pollRunning());
    // The arrival leaves the count at 1 and the reload mark set, although this test has not called
    // OnPollTimer itself.
    EXPECT_EQ(sheet.tickCount(), 1);
    EXPECT_TRUE(sheet.reloadLinksMark());
    for (const auto& record : log(second))
        EXPECT_NE(record.code, IOCTL_CPL_PANEL_PRESENT) << "said once per process";

    sheet.ShowWindow(platform::SW_HIDE);
    m_app.ExitInstance();
    // The log is kept in one object so that both iterators below belong to the same vector. Only
    // the last two records are compared, which leaves out what refreshes and ticks asked before.
    // Their order counts: the sync mark is written first, and the panel signs off last.
    const Log all = log(second);
    const Log tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (Log{sent(IOCTL_CPL_SETTINGS_SYNC, 0, 0), sent(IOCTL_CPL_PANEL_PRESENT, 0, 0)}));
}

TEST_F(SheetTest, OtherDevicesComingAndGoingChangeNothing) {
    std::uint32_t ours = plug("arcus12", 3);
    CArcus12Sheet& sheet = start();
    std::uint32_t other = plug("tarvo4", 0);
    // The other device comes and goes before anything is delivered, so the sheet gets both changes
    // at one go and must keep its own device open through them.
    unplug(other);
    deliverDeviceChanges();
    EXPECT_TRUE(sheet.outputPage().enabled());
    EXPECT_NE(m_app.deviceHandle(), platform::INVALID_HANDLE_VALUE);
    // rfind with position 0 can match only at the start, so this checks how the title begins and
    // leaves the rest open.
    EXPECT_EQ(sheet.GetWindowText().rfind("ARCUS 12 - Mode3", 0), 0u);
    (void)ours;
}

TEST_F(SheetTest, LinksAreReloadedOnTheSecondTickAfterAnArrival) {
    CArcus12Sheet& sheet = start();
    std::uint32_t device = plug("arcus12", 5);
    deliverDeviceChanges();
    ASSERT_TRUE(sheet.reloadLinksMark());
    // This changes the stored link only. The app's own copy stays true until the reload, and that
    // difference is what shows on which tick the reload happens.
    cpl::writeStereoLink(m_app.settings(), 1, false);
    clearLog(device);
    sheet.OnPollTimer();
    EXPECT_TRUE(m_app.stereoLink(1)) << "not on the first tick";
    for (const auto& record : log(device))
        EXPECT_NE(record.code, IOCTL_CPL_SETTINGS_SYNC);
    sheet.OnPollTimer();
    EXPECT_FALSE(m_app.stereoLink(1));
    // The reload ends by reading the sync mark. The mark on the sheet is then cleared, so one
    // arrival leads to one reload.
    EXPECT_EQ(log(device).back(), got(IOCTL_CPL_SETTINGS_SYNC, 0, 0));
    EXPECT_FALSE(sheet.reloadLinksMark());
}

TEST_F(SheetTest, DirectMonitoringSwitchedOnCopiesTheRoutingAndSwitchedOffClearsIt) {
    std::uint32_t device = plug("arcus12", 3);
    CArcus12Sheet& sheet = start();
    // This tick gives the poll a known earlier state to compare with. The steps below build on one
    // another in the same way, so their order matters.
    sheet.OnPollTimer(); // the first tick: the state as it is, direct monitoring off
    // Written to slot 1, the 2 is what the device then answers for slot 0. The first step reads
    // that 2 from slot 0 and writes it to slot 1.
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, 2, 16);
    m_app.SetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, 1, 16);
    struct Step {
        const char* what;
        bool hideFirst;
        std::uint32_t directMonitoring;
        // The whole log of one tick, compared in order, so one request too many fails as well as a
        // missing one.
        Log expected;
    } steps[] = {
        {"switched on",
         false,
         1,
         {got(IOCTL_CPL_DIRECT_MONITOR, 0, 1), got(IOCTL_CPL_INPUT_SELECT, 0, 0),
          got(IOCTL_CPL_MONITOR_ROUTING, 0, 2), sent(IOCTL_CPL_MONITOR_ROUTING, 1, 2)}},
        {"unchanged", false, 1, {got(IOCTL_CPL_DIRECT_MONITOR, 0, 1), got(IOCTL_CPL_INPUT_SELECT, 0, 0)}},
        {"switched off while hidden",
         true,
         0,
         {got(IOCTL_CPL_DIRECT_MONITOR, 0, 0), got(IOCTL_CPL_INPUT_SELECT, 0, 0),
          sent(IOCTL_CPL_MONITOR_ROUTING, 0, 0)}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.hideFirst) {
            sheet.OnSysCommand(platform::SC_MINIMIZE, 0);
            EXPECT_FALSE(sheet.IsWindowVisible());
            EXPECT_FALSE(sheet.pollRunning()) << "no polling while hidden";
            m_app.SetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, step.directMonitoring, 16);
            sheet.ShowWindow(platform::SW_SHOW);
            EXPECT_TRUE(sheet.pollRunning());
        }
        // Cleared after the window is shown, so only the tick's own requests count. The tick must
        // still see the change from 1 to 0 made while hidden, and answer it by writing 0 to slot
        // 0.
        clearLog(device);
        sheet.OnPollTimer();
        EXPECT_EQ(log(device), step.expected);
    }
}

TEST_F(SheetTest, ExitSavesTheLinksAndDeletesTheWindow) {
    CArcus12Sheet& sheet = start();
    m_app.setStereoLink(2, false);
    sheet.ShowWindow(platform::SW_HIDE);
    // ExitInstance deletes the window, so the sheet reference must not be used after this line.
    m_app.ExitInstance();
    EXPECT_FALSE(cpl::readStereoLink(m_app.settings(), 2));
    // Pair 0 was not touched in this test and still reads as linked, so saving pair 2 does not
    // spill over to it.
    EXPECT_TRUE(cpl::readStereoLink(m_app.settings(), 0));
    EXPECT_EQ(m_app.mainWindow(), nullptr);
}

TEST_F(SheetTest, AnArrivalNoDriverServesEndsTheTriesAndLeavesThePagesAsTheyWere) {
    CArcus12Sheet& sheet = start();
    // Hidden before the arrival, so that a poll found running below could only have been started
    // by it.
    sheet.ShowWindow(platform::SW_HIDE);
    platform::devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_1D2A&PID_0013";
    d.friendlyName = "ARCUS 12 USB";
    d.interfaces = {{GUID_DEVINTERFACE_USB_DEVICE, ""}};
    auto node = platform::devices::addDevice(d);
    ASSERT_FALSE(node.isError());
    deliverDeviceChanges();
    // The title already names the mode although nothing could be opened; the pages, the poll and
    // the reload mark stay off.
    EXPECT_EQ(sheet.GetWindowText(), "ARCUS 12 - Mode4 - 16Bit/48Khz 6 Channel");
    EXPECT_EQ(m_app.deviceState(), cpl::DeviceState::DriverNotLoaded);
    EXPECT_FALSE(sheet.outputPage().enabled());
    EXPECT_FALSE(sheet.pollRunning());
    EXPECT_FALSE(sheet.reloadLinksMark());
    // The node was added directly and not through plug(), so the test takes it out again itself.
    platform::devices::surpriseRemove(node.value());
}

// The update mode's device arrives while its driver cannot be opened: five tries 300 ms apart
// (real waits), the pages stay as they were, and the Update page comes to the front all the same.
TEST_F(SheetTest, AnArrivalThatNeverOpensIsTriedFiveTimesAndStillShowsTheUpdatePage) {
    CArcus12Sheet& sheet = start();
    sheet.ShowWindow(platform::SW_HIDE);       // no poll: only an accepted arrival starts it
    plug("arcus12", cpl::kFirmwareUpdateMode); // no flash-update driver in this machine
    // Set to zero just before the delivery, so the count holds only the arrival's listings, one
    // for each try. Five tries have four gaps of 300 ms, so this test takes at least 1.2 s.
    m_app.usbListings = 0;
    deliverDeviceChanges();
    EXPECT_EQ(m_app.usbListings, CArcus12Sheet::kArrivalTries);
    EXPECT_EQ(m_app.deviceState(), cpl::DeviceState::NoDevice);
    EXPECT_EQ(sheet.GetWindowText(), "ARCUS 12 - Flashupdate");
    EXPECT_EQ(sheet.GetActivePage(), &sheet.updatePage());
    // The page is brought to the front, but its controls stay disabled because no device was
    // opened.
    EXPECT_FALSE(sheet.updatePage().controlsEnabled());
    EXPECT_FALSE(sheet.pollRunning());
}
