// The Monitor Settings page against the simulated interface: the routing buttons writing slot 1
// while the page shows slot 0, the input level both ways, what a refresh shows when reads fail or
// the device is gone, the poll moving the "Enabled" and "Phono" boxes, the "Phono" box by system
// and hardware mode, and switching phono monitoring off handing the routing back to the device.

#include "appfixture.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/pagemonitor.h"
#include "platform/kzaudio/kzaudio.h"

#include <optional>

using namespace kzaudio;
using cpl::CPageMonitor;
using Log = std::vector<sim::PropertyRecord>;
using cpl_test::got;
using cpl_test::sent;

namespace {

class MonitorPageTest : public cpl_test::AppTest {
public:
    // The interface in `mode`, the program started and the Monitor page in front.
    void open(int mode = 3) {
        // The device is plugged before start(), and the log is cleared last, so the requests of
        // starting and of bringing the page to the front do not count in a test. A test that needs
        // another Windows version has to set it before calling open().
        m_device = plug("arcus12", mode);
        cpl::CArcus12Sheet& sheet = start();
        sheet.SetActivePage(1);
        clearLog(m_device);
    }

    // Goes through the main window, so it can be used only after open() and while the window
    // lives.
    CPageMonitor& page() { return m_app.mainWindow()->monitorPage(); }

    // The routing buttons checked, as "0100" for "Out 1/2" alone.
    std::string routingShown() {
        // One digit per button, with "Off" first: routing 0 gives "1000" and routing 2 gives
        // "0010". Showing all four at once also catches two buttons checked together.
        std::string shown;
        for (int r = 0; r < CPageMonitor::kRoutings; ++r)
            shown += cpl_test::isChecked(*page().routingButton(r)) ? '1' : '0';
        return shown;
    }

    // Slot 0 as the device holds it, whatever value, as a driver may answer it.
    void holdRouting(std::uint32_t slot0) {
        // The page's buttons write slot 1, so slot 0 is set by saving the device's state, changing
        // this one number and loading it back. The rest of the state stays as it was.
        auto device = sim::pluggedDevice(m_device);
        sim::DeviceState state = device->saveState();
        state.properties.monitorRouting[0] = slot0;
        device->loadState(state);
    }

    std::uint32_t m_device = 0;
};

} // namespace

TEST_F(MonitorPageTest, ARoutingButtonWritesSlot1AndThePageShowsSlot0FromItsNextRefresh) {
    open();
    for (int r = 0; r < CPageMonitor::kRoutings; ++r) {
        SCOPED_TRACE(r);
        // Each round starts from "Off". In the first round the button clicked is therefore already
        // checked, and the click must send its request all the same.
        holdRouting(0);
        page().RefreshMonitor();
        clearLog(m_device);
        cpl_test::click(*page().routingButton(r));
        EXPECT_EQ(log(m_device), (Log{sent(IOCTL_CPL_MONITOR_ROUTING, 1, std::uint32_t(r))}))
            << "the page does not read back";
        std::string clicked = "0000";
        clicked[std::size_t(r)] = '1';
        EXPECT_EQ(routingShown(), clicked);
        // The device monitors to a pair of its own choosing: the refresh shows what it holds.
        holdRouting(3 - std::uint32_t(r));
        // The held value is 3 - r, which no whole r can equal, so the refresh has to move the
        // check in each round. With r = 1 the click shows "0100", the device then holds 2, and the
        // refresh shows "0010".
        page().RefreshMonitor();
        std::string held = "0000";
        held[std::size_t(3 - r)] = '1';
        EXPECT_EQ(routingShown(), held);
    }
}

TEST_F(MonitorPageTest, ARoutingValueOutsideOneToThreeShowsOff) {
    // 0 and 4 are the neighbours of the valid range and 0xFFFF is the largest 16-bit value. They
    // all fall back to the first button, so exactly one button is checked in each case.
    open();
    struct Case {
        std::uint32_t slot0;
        const char* shown;
    } cases[] = {{1, "0100"}, {2, "0010"},      {3, "0001"}, {0, "1000"},
                 {7, "1000"}, {0xFFFF, "1000"}, {4, "1000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot0);
        holdRouting(c.slot0);
        page().RefreshMonitor();
        EXPECT_EQ(routingShown(), c.shown);
    }
    // Compared as a 16-bit number: the high half does not count.
    page().SelectRouting(0x10002);
    EXPECT_EQ(routingShown(), "0010");
}

TEST_F(MonitorPageTest, ARefreshReadsInItsOrderAndAFailedReadShowsWhatThePreviousReadGave) {
    open();
    // The values are picked so that a value taken from the read before can be told from the right
    // one: level 2, routing 1, direct monitoring 0, sync source 1.
    m_app.SetProperty(IOCTL_CPL_INPUT_LEVEL, 0, 2, 32);
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, 1, 32);
    m_app.SetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, 0, 16);
    m_app.SetProperty(IOCTL_CPL_SYNC_SOURCE, 0, 1, 16);
    clearLog(m_device);
    page().RefreshMonitor();
    // The order of the reads is part of the behaviour, because a failed read shows what the one
    // before it gave.
    EXPECT_EQ(log(m_device), (Log{got(IOCTL_CPL_INPUT_LEVEL, 0, 2), got(IOCTL_CPL_MONITOR_ROUTING, 0, 1),
                                  got(IOCTL_CPL_DIRECT_MONITOR, 0, 0), got(IOCTL_CPL_SYNC_SOURCE, 0, 1)}));

    // With the routing read failing, the level's 2 stands in for it and the third button shows,
    // "0010". With nothing read before it, a failed level read gives 63. A failure touches only
    // its own control, as the later reads bring their own values again.
    struct Case {
        const char* what;
        std::optional<std::uint32_t> failing;
        int level;
        const char* routing;
        bool direct;
        bool intern;
    } cases[] = {
        {"every read served", std::nullopt, 2, "0100", false, true},
        {"the level read fails: 63", IOCTL_CPL_INPUT_LEVEL, 63, "0100", false, true},
        {"the routing read fails: the level (2) is taken for it", IOCTL_CPL_MONITOR_ROUTING, 2, "0010", false,
         true},
        {"direct monitoring fails: the routing (1) is taken for it", IOCTL_CPL_DIRECT_MONITOR, 2, "0100",
         true, true},
        {"the sync source fails: direct monitoring's 0 says Auto", IOCTL_CPL_SYNC_SOURCE, 2, "0100", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the next read of this property fails, so each case starts from a device that
        // answers normally again.
        if (c.failing)
            sim::pluggedDevice(m_device)->failNextProperty(*c.failing, 0);
        page().RefreshMonitor();
        EXPECT_EQ(page().slider()->GetPos(), c.level);
        EXPECT_EQ(page().levelText()->GetWindowText(), "-" + std::to_string(c.level) + " dB");
        EXPECT_EQ(routingShown(), c.routing);
        EXPECT_EQ(cpl_test::isChecked(*page().directBox()), c.direct);
        EXPECT_EQ(cpl_test::isChecked(*page().internButton()), c.intern);
        // Exactly one of the two sync buttons must be checked, also after a failed read.
        EXPECT_NE(cpl_test::isChecked(*page().internButton()), cpl_test::isChecked(*page().autoButton()));
    }
}

TEST_F(MonitorPageTest, TheSliderWritesTheInputLevelAtEveryMove) {
    open();
    cpl_test::scrollTo(*page().slider(), 17);
    cpl_test::scrollTo(*page().slider(), 40);
    // Two moves give two writes; they are not merged into the last one. The position goes out as
    // it is and the label puts a minus before it, so 40 reads "-40 dB".
    EXPECT_EQ(log(m_device), (Log{sent(IOCTL_CPL_INPUT_LEVEL, 0, 17), sent(IOCTL_CPL_INPUT_LEVEL, 0, 40)}));
    EXPECT_EQ(page().levelText()->GetWindowText(), "-40 dB");
    EXPECT_EQ(sim::pluggedDevice(m_device)->properties().inputLevel, 40u);
}

TEST_F(MonitorPageTest, PullingTheDeviceDisablesThePageAtMinus63AndLeavesTheSyncAlone) {
    open();
    m_app.SetProperty(IOCTL_CPL_INPUT_LEVEL, 0, 10, 32);
    // The page is first brought to 10, so the 63 found after the pull cannot have been there
    // already.
    page().RefreshMonitor();
    ASSERT_EQ(page().slider()->GetPos(), 10);
    EXPECT_TRUE(page().slider()->IsWindowEnabled());
    unplug(m_device);
    deliverDeviceChanges();
    EXPECT_FALSE(page().enabled());
    EXPECT_FALSE(page().phonoAllowed());
    EXPECT_EQ(page().slider()->GetPos(), 63);
    EXPECT_EQ(page().levelText()->GetWindowText(), "-63 dB");
    // The list's type is spelled out because the controls have different pointer types, from which
    // the element type could not be deduced. The first and the last routing button stand for the
    // row.
    for (fw::CWindow* control :
         std::initializer_list<fw::CWindow*>{page().slider(), page().levelText(), page().routingButton(0),
                                             page().routingButton(3), page().phonoBox(), page().directBox()})
        EXPECT_FALSE(control->IsWindowEnabled()) << control->GetDlgCtrlID();
    EXPECT_FALSE(page().autoButton()->IsWindowEnabled()) << "never enabled";
}

TEST_F(MonitorPageTest, EnabledFollowsDirectMonitoringAtEachPollAndCannotBeClicked) {
    open();
    cpl::CArcus12Sheet& sheet = *m_app.mainWindow();
    EXPECT_EQ(cpl::CArcus12Sheet::kPollMs, 500u);
    auto device = sim::pluggedDevice(m_device);
    // The last state is "on", and the click after the loop relies on it: the box must stay
    // checked.
    for (const char* state : {"on", "off", "on"}) {
        SCOPED_TRACE(state);
        // The state is changed in the device itself and not through the program, so the page can
        // learn of it only from the poll.
        ASSERT_FALSE(device->setBlockField("monitor", state).isError());
        sheet.OnPollTimer();
        EXPECT_EQ(cpl_test::isChecked(*page().directBox()), std::string(state) == "on");
        EXPECT_FALSE(page().directBox()->IsWindowEnabled());
    }
    cpl_test::click(*page().directBox());
    EXPECT_TRUE(cpl_test::isChecked(*page().directBox())) << "a click changes nothing";
}

TEST_F(MonitorPageTest, ThePhonoBoxIsShownByTheSystemAndEnabledByModeAndPhonoInput) {
    struct System {
        const char* os;
        bool shown;
    } systems[] = {{"xp", true}, {"2000", false}, {"nt4", false}, {"me", false}, {"98", false}};
    for (const auto& s : systems) {
        SCOPED_TRACE(s.os);
        // Asked of the function alone, without a window. Only XP, version 5.1, qualifies among
        // these.
        EXPECT_EQ(CPageMonitor::phonoQualifies(platform::OsVersion::named(s.os).value()), s.shown);
    }
    // A later system qualifies by its numbers: 6.1 does and 6.0 does not, just as 5.1 does and 5.0
    // does not.
    platform::OsVersion future{2, 6, 1, 7600, ""};
    EXPECT_TRUE(CPageMonitor::phonoQualifies(future));
    future.minor = 0;
    EXPECT_FALSE(CPageMonitor::phonoQualifies(future));

    // Set before open(), because the page looks at the system when it comes to the front.
    ASSERT_FALSE(m_machine.machine().setOsVersion(platform::OsVersion::named("2000").value()).isError());
    open(3);
    EXPECT_FALSE(page().phonoBox()->GetStyle() & platform::WS_VISIBLE) << "Windows 2000 does not qualify";
    ASSERT_FALSE(m_machine.machine().setOsVersion(platform::OsVersion::named("xp").value()).isError());
    cpl::CArcus12Sheet& sheet = *m_app.mainWindow();
    // Leaving the page and coming back makes it ask for the system again, so the box appears
    // without a restart.
    sheet.SetActivePage(0);
    sheet.SetActivePage(1);
    EXPECT_TRUE(page().phonoBox()->IsWindowVisible());

    // Two conditions decide. The mode must be 3 or 4, and then the poll must read input 2. In {3,
    // 0} the mode enables the box and the poll disables it again; in {5, 2} the right input does
    // not help, because the mode already rules it out.
    struct Step {
        int mode;
        std::uint32_t input;
        bool enabled;
    } steps[] = {{3, 0, false}, {3, 2, true},  {3, 1, false}, {4, 2, true}, {4, 0, false},
                 {1, 2, false}, {2, 2, false}, {5, 2, false}, {0, 2, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << step.mode << " input " << step.input);
        // Only the sheet is told the new mode. The device stays the one plugged in mode 3, so the
        // steps need no new arrival.
        sheet.UpdatePages(step.mode);
        EXPECT_EQ(page().phonoBox()->IsWindowEnabled(), step.mode == 3 || step.mode == 4) << "by the mode";
        m_app.SetProperty(IOCTL_CPL_INPUT_SELECT, 0, step.input, 16);
        sheet.OnPollTimer();
        EXPECT_EQ(page().phonoBox()->IsWindowEnabled(), step.enabled) << "by the poll";
    }
}

TEST_F(MonitorPageTest, UncheckingPhonoWritesRoutingSlot0BackWithItsOwnValue) {
    open();
    struct Case {
        std::uint32_t slot0;
        bool readFails;
        Log expected;
        const char* shown;
    } cases[] = {
        {3, false, {got(IOCTL_CPL_MONITOR_ROUTING, 0, 3), sent(IOCTL_CPL_MONITOR_ROUTING, 0, 3)}, "0001"},
        {2,
         true,
         {{IOCTL_CPL_MONITOR_ROUTING, false, 0, 0, false}, sent(IOCTL_CPL_MONITOR_ROUTING, 0, 0)},
         "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot0);
        holdRouting(c.slot0);
        // Checked by hand first, so that the click unchecks it; the log is cleared afterwards and
        // holds only what the click caused.
        page().phonoBox()->SetCheck(platform::BST_CHECKED);
        clearLog(m_device);
        if (c.readFails)
            sim::pluggedDevice(m_device)->failNextProperty(IOCTL_CPL_MONITOR_ROUTING, 0);
        cpl_test::click(*page().phonoBox());
        EXPECT_FALSE(cpl_test::isChecked(*page().phonoBox()));
        EXPECT_EQ(log(m_device), c.expected);
        EXPECT_EQ(routingShown(), c.shown);
    }
}

// The device is present here, yet the page looks as it does with the device pulled, since mode 6
// does not enable this page.
TEST_F(MonitorPageTest, InTheFirmwareUpdateModeThePageIsDisabledAtMinus63) {
    open(6);
    EXPECT_FALSE(page().enabled());
    EXPECT_FALSE(page().slider()->IsWindowEnabled());
    EXPECT_EQ(page().slider()->GetPos(), 63);
    EXPECT_EQ(page().levelText()->GetWindowText(), "-63 dB");
    EXPECT_FALSE(page().phonoBox()->IsWindowEnabled());
}
