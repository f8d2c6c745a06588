// The Output page against the simulated interface: the requests a move, a mute and a link send, in
// their order, with pairs linked and unlinked; what a refresh shows when the device is gone or a
// read fails on the way; activation reading the device again.

#include "appfixture.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/pageoutput.h"
#include "platform/kzaudio/kzaudio.h"

using namespace kzaudio;
using cpl::CPageOutput;
using Log = std::vector<sim::PropertyRecord>;

namespace {

class OutputPageTest : public cpl_test::AppTest {
public:
    // The device is there before the program starts, so the Output page is enabled and in front.
    // Clearing the log last leaves each test with only its own requests.
    void SetUp() override {
        m_device = plug("arcus12", 3);
        start();
        clearLog(m_device);
    }

    // Looked up through the main window at each call, so it needs the started program.
    CPageOutput& page() { return m_app.mainWindow()->outputPage(); }

    // As the user drags slider `channel` to `position`: one scroll message.
    void move(int channel, int position) { cpl_test::scrollTo(*page().slider(channel), position); }

    std::string levelText(int channel) { return page().levelText(channel)->GetWindowText(); }

    std::uint32_t m_device = 0;
};

// A write that succeeded: the second field marks it as a write and the last one as served.
// Comparing whole records also checks the output's index and the value.
sim::PropertyRecord volume(std::uint32_t index, std::uint32_t value) {
    return {IOCTL_CPL_OUTPUT_VOLUME, true, index, value, true};
}
sim::PropertyRecord mute(std::uint32_t index, std::uint32_t value) {
    return {IOCTL_CPL_OUTPUT_MUTE, true, index, value, true};
}

} // namespace

TEST_F(OutputPageTest, MovesAndMutesReachTheDeviceForOneSideOrBothInTheirOrder) {
    // The output that was touched is written first and its partner second, and the expected logs
    // fix that order. Outputs 0 and 1, 2 and 3, 4 and 5 are the pairs, so moving output index 5 to
    // 7 sends 5 and then 4. Unlinked, only the touched one is sent.
    struct Case {
        const char* what;
        int pair;
        bool linked;
        // Takes the test as an argument, so the table's functions can reach the page and the
        // helpers without capturing anything.
        std::function<void(OutputPageTest&)> act;
        Log sent;
    } cases[] = {
        {"linked move of output 1",
         0,
         true,
         [](OutputPageTest& t) { t.move(0, 20); },
         {volume(0, 20), volume(1, 20)}},
        {"linked move of output 6",
         2,
         true,
         [](OutputPageTest& t) { t.move(5, 7); },
         {volume(5, 7), volume(4, 7)}},
        {"unlinked move of output 3", 1, false, [](OutputPageTest& t) { t.move(2, 33); }, {volume(2, 33)}},
        {"unlinked mute of output 4",
         1,
         false,
         [](OutputPageTest& t) { cpl_test::click(*t.page().muteBox(3)); },
         {mute(3, 1)}},
        {"linked mute of output 2",
         0,
         true,
         [](OutputPageTest& t) { cpl_test::click(*t.page().muteBox(1)); },
         {mute(1, 1), mute(0, 1)}},
        {"link switched on", 2, false, [](OutputPageTest& t) { cpl_test::click(*t.page().linkBox(2)); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The box and the application's link are set together so that they agree before the
        // action. The log is cleared after the refresh, which reads the device.
        page().linkBox(c.pair)->SetCheck(c.linked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        m_app.setStereoLink(c.pair, c.linked);
        page().RefreshOutputs();
        clearLog(m_device);
        c.act(*this);
        EXPECT_EQ(log(m_device), c.sent);
    }
    // Relies on the link case being the last in the table: its setup sets pair 2 to unlinked, so a
    // true here can only come from the click.
    EXPECT_TRUE(m_app.stereoLink(2)) << "the link box sets the application's link";
    EXPECT_TRUE(m_app.settingsSyncMark());
}

TEST_F(OutputPageTest, ALinkedMoveShowsTheLevelUnderBothSlidersAndAlignsAPairThatDiffered) {
    m_app.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, 0, 5, 16);
    m_app.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, 1, 40, 16);
    // The pair has to be unlinked to hold two different levels, 5 and 40.
    m_app.setStereoLink(0, false);
    page().RefreshOutputs();
    EXPECT_EQ(levelText(0), "-5 dB");
    EXPECT_EQ(levelText(1), "-40 dB");
    clearLog(m_device);
    cpl_test::click(*page().linkBox(0));
    EXPECT_TRUE(log(m_device).empty()) << "linking sends nothing";
    EXPECT_EQ(levelText(1), "-40 dB");
    // Linking alone leaves the difference standing. The first move ends it, as 20 goes to both
    // outputs, whichever slider was moved.
    move(1, 20);
    EXPECT_EQ((std::vector<std::string>{levelText(0), levelText(1)}),
              (std::vector<std::string>{"-20 dB", "-20 dB"}));
    // The slider that was not touched follows on the page, and the next check shows that the
    // device got the value as well.
    EXPECT_EQ(page().slider(0)->GetPos(), 20);
    EXPECT_EQ(sim::pluggedDevice(m_device)->properties().outputVolume[0], 20u);
    EXPECT_EQ(m_app.settingsSyncMark(), true);
}

TEST_F(OutputPageTest, AReadFailingInTheMiddleOfARefreshShowsTheValueReadBeforeIt) {
    // Volumes 10 to 15 and mutes alternating between 0 and 1 keep each value recognisable, so a
    // wrong one can be traced to the read it came from.
    for (std::uint32_t c = 0; c < 6; ++c) {
        m_app.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, c, 10 + c, 16);
        m_app.SetProperty(IOCTL_CPL_OUTPUT_MUTE, c, c % 2, 32);
    }
    // Reads go volume 0, mute 0, volume 1, mute 1, volume 2, ...: volume 2 fails after mute 1 (1).
    sim::pluggedDevice(m_device)->failNextProperty(IOCTL_CPL_OUTPUT_VOLUME, 2);
    page().RefreshOutputs();
    // Output index 2 shows 1, the mute just read for index 1, in place of its own 12. Its own mute
    // is then read normally and gives false, so the failure does not spread further.
    const int levels[6] = {10, 11, 1, 13, 14, 15};
    const bool muted[6] = {false, true, false, true, false, true};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(page().slider(c)->GetPos(), levels[c]);
        EXPECT_EQ(levelText(c), "-" + std::to_string(levels[c]) + " dB");
        EXPECT_EQ(page().muteBox(c)->GetCheck() != 0, muted[c]);
    }
}

TEST_F(OutputPageTest, ActivationReadsEveryOutputAgain) {
    // These go to the device without passing through the page, which keeps showing the old values
    // until it reads again.
    m_app.SetProperty(IOCTL_CPL_OUTPUT_VOLUME, 4, 50, 16);
    m_app.SetProperty(IOCTL_CPL_OUTPUT_MUTE, 3, 1, 32);
    EXPECT_EQ(page().slider(4)->GetPos(), 0) << "not yet read";
    cpl::CArcus12Sheet& sheet = *m_app.mainWindow();
    // The page has to be left first, so that selecting it again is a real activation.
    sheet.SetActivePage(sheet.infoPageIndex());
    clearLog(m_device);
    sheet.SetActivePage(0);
    EXPECT_EQ(page().slider(4)->GetPos(), 50);
    EXPECT_EQ(levelText(4), "-50 dB");
    EXPECT_TRUE(page().muteBox(3)->GetCheck());
    // Only the reads are gathered, so a write made on activation would not upset the count.
    Log reads;
    for (const auto& record : log(m_device))
        if (!record.set)
            reads.push_back(record);
    // Six outputs with a volume and a mute each make 12 reads, ending with the mute of index 5.
    // This is an ASSERT because the lines below index the vector and would run past its end if it
    // were shorter.
    ASSERT_EQ(reads.size(), 12u);
    EXPECT_EQ(reads[0].code, IOCTL_CPL_OUTPUT_VOLUME);
    EXPECT_EQ(reads[11].code, IOCTL_CPL_OUTPUT_MUTE);
    EXPECT_EQ(reads[11].index, 5u);
}

TEST_F(OutputPageTest, ADisabledPageShowsEveryOutputAtMinus63AndMuted) {
    // The device is still plugged and would answer, so the -63 dB and the mutes come from the page
    // itself; the empty log at the end confirms it.
    page().EnableOutputs(false);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(page().slider(c)->IsWindowEnabled());
        EXPECT_EQ(page().slider(c)->GetPos(), 63);
        EXPECT_EQ(levelText(c), "-63 dB");
        EXPECT_TRUE(page().muteBox(c)->GetCheck());
    }
    EXPECT_FALSE(page().linkBox(0)->IsWindowEnabled());
    EXPECT_TRUE(log(m_device).empty()) << "a disabled page asks the device nothing";
}
