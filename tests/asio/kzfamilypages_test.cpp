// The Tarvo and Quillen pages through the real dialog, on the simulated family hardware: what each
// control sends, in what order, what the page shows, and the preset saved when the page is left.

#include "asio/kzdriversettings.h"
#include "asio/kzregistrykey.h"
#include "asio/panel/kzquillenpage.h"
#include "asio/panel/kztarvopage.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "sim/kernel/audio_driver.h"
#include "tests/asio/panelfixture.h"

#include <string>

using namespace arcus_test;
using Transaction = sim::TarvoHardware::Transaction;

namespace {

// The family page is the only hardware page of these devices: the fourth of four tabs.
const std::string kFamilyTab = tabClick(3, 4);
// tabClick takes an index and the number of tabs, so both tab constants fit only a dialog that has
// exactly four tabs. The test with a second interface gets five panes and reaches its page by
// index instead.
const std::string kUsbTab = tabClick(0, 4);

// The faders form two pairs, 0 with 1 and 2 with 3, which is why the x positions step by 28 inside
// a pair and by 39 between them. The index must be 0 to 3, as the table is read without a check.
KzRect fader(int i) {
    constexpr int x[4] = {152, 180, 219, 247};
    return KzRect(x[i], 95, 28, 85);
}
// A click on the fader's lower part focuses it; keys move it.
std::string focusFader(int i) {
    // Adding 14 lands in the middle of the 28 wide fader, and y 170 lies inside its span of 95 to
    // 180. Fader 0 gives "click 166 170".
    return "click " + std::to_string(fader(i).x + 14) + " 170\n";
}
// These rectangles are lookup keys as well as positions: a control is found by its type and
// rectangle. If the page layout moves, they must move too, and so must the click coordinates
// written as plain numbers in the scripts.
constexpr KzRect kFirstDb{150, 183, 60, 14};
constexpr KzRect kSecondDb{219, 183, 58, 14};
constexpr KzRect kLink{168, 197, 92, 20};
// The radios are 18 high and stacked without a gap, since 186 + 18 = 204. A click at y 195
// therefore hits the first and one at y 213 the second.
constexpr KzRect kClockRadios[2] = {{14, 186, 100, 18}, {14, 204, 100, 18}};
constexpr KzRect kInputARadios[2] = {{14, 84, 100, 18}, {14, 102, 100, 18}};
constexpr KzRect kAnalogMix2{284, 124, 120, 20};
constexpr KzRect kDigitalMix2{284, 202, 120, 20};

class FamilyPages : public PanelTest {
protected:
    // The cast is unchecked and relies on the slider type that is passed to the lookup.
    KzSlider* slider(KzRect rect) { return static_cast<KzSlider*>(at(KzTypeSlider, rect)); }
    // The Tarvo transactions since the mark.
    std::vector<Transaction> transactionsSince(uint32_t devInst, size_t mark) {
        const auto& all = sim::pluggedDevice(devInst)->tarvo()->transactions();
        // The mark is clamped to the size of the log, so a mark beyond the end gives an empty list
        // instead of an invalid iterator.
        return {all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end()};
    }
    // The result serves as a mark: take it just before the action, then pass it to
    // transactionsSince to get only what that action sent.
    size_t transactionCount(uint32_t devInst) {
        return sim::pluggedDevice(devInst)->tarvo()->transactions().size();
    }
    uint32_t stored(const char* block, const char* name) {
        // The start value matches none of the settings the tests expect, so a failed read cannot
        // pass for a stored 0 or 127. The check inside is a non-fatal one because a fatal one
        // cannot be used in a function that returns a value.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(KzRegistryKey(kSettingsKeyPath).subKey(block)->readDword(name, &value)) << name;
        return value;
    }
};

TEST_F(FamilyPages, TarvoFadersStoreWithinTheirLimitsAndTheLinkedPartnerIsSentFirst) {
    uint32_t devInst = plug("tarvo4", 0);
    panel();
    // The mark is taken after the panel exists, so anything sent while it was being made stays out
    // of the comparison.
    size_t mark = transactionCount(devInst);
    // Fader 0 to the top (176), linked; fader 2 to the top (128), then to the bottom.
    play(kFamilyTab + focusFader(0) + "key Home\n" + focusFader(2) + "key Home\n" + kClose);
    // Value 127 reads as 0.00 dB and 175, 48 steps higher, as 18.00 dB. The second pair ends at
    // 127 and so cannot go above 0 dB.
    EXPECT_EQ(slider(fader(0))->value(), 175);
    EXPECT_EQ(slider(fader(1))->value(), 175);
    EXPECT_STREQ(textAt(KzTypeStaticText, kFirstDb), "18.00 dB");
    EXPECT_STREQ(textAt(KzTypeStaticText, kSecondDb), "0.00 dB");
    // Registers 0xA4 to 0xA7 belong to faders 0 to 3. Moving fader 0 writes 0xA5 before 0xA4, and
    // moving fader 2 writes 0xA7 before 0xA6. Comparing whole lists also rules out extra or
    // repeated writes.
    const std::vector<Transaction> sent = {{Transaction::Register, 0xA5, 175},
                                           {Transaction::Register, 0xA4, 175},
                                           {Transaction::Register, 0xA7, 127},
                                           {Transaction::Register, 0xA6, 127}};
    EXPECT_EQ(transactionsSince(devInst, mark), sent);

    // The second script needs a new panel, as the first one has been closed.
    m_panel.reset();
    play(kFamilyTab + focusFader(2) + "key End\n" + kClose);
    EXPECT_STREQ(textAt(KzTypeStaticText, kSecondDb), "mute");
    EXPECT_EQ(slider(fader(3))->value(), 0);
}

TEST_F(FamilyPages, TarvoClockSourceOneForcesTheSecondAnalogInputAndGreysItsChoices) {
    uint32_t devInst = plug("tarvo4", 0);
    panel();
    size_t mark = transactionCount(devInst);
    // Each segment pairs a script with a check that runs after it, or nullptr for none. The greyed
    // state has to be checked this way, because the next segment switches the clock back before
    // the dialog closes.
    playSegments({{kFamilyTab + "click 20 213\n",
                   [&] {
                       // ClockSrc bits, then InputSrcA bits: 0x10 set, 0x01 clear.
                       auto sent = transactionsSince(devInst, mark);
                       // A fatal check is needed before the entries are indexed; on failure it
                       // leaves only this lambda.
                       ASSERT_EQ(sent.size(), 2u);
                       EXPECT_EQ(sent[0].kind, Transaction::Bits);
                       EXPECT_EQ(sent[0].b & 0xA0, 0xA0);
                       EXPECT_EQ(sent[1].b & 0x11, 0x10);
                       // Negating the "or" demands both things at once: a greyed choice must be
                       // disabled and must also show no mark.
                       for (KzRect r : {kInputARadios[0], kInputARadios[1]})
                           EXPECT_FALSE(enabledAt(KzTypeRadioButton, r) || checkedAt(r));
                       for (KzRect r : {kAnalogMix2, kDigitalMix2})
                           EXPECT_FALSE(enabledAt(KzTypeCheckBox, r) || checkedAt(r, KzTypeCheckBox));
                       EXPECT_TRUE(checkedAt(kClockRadios[1]));
                   }},
                  {"click 20 195\n" + std::string(kClose), nullptr}});
    // Back on the internal clock the choices return with their stored values.
    EXPECT_TRUE(checkedAt(kClockRadios[0]) && !checkedAt(kClockRadios[1]));
    // The second radio and both mix boxes were seen unmarked while greyed, so their marks here
    // show that greying changed only the display and not the stored choice.
    EXPECT_TRUE(enabledAt(KzTypeRadioButton, kInputARadios[1]) && checkedAt(kInputARadios[1]));
    EXPECT_FALSE(checkedAt(kInputARadios[0]));
    EXPECT_TRUE(checkedAt(kAnalogMix2, KzTypeCheckBox) && checkedAt(kDigitalMix2, KzTypeCheckBox));
}

TEST_F(FamilyPages, TarvoRateRadiosSendTheAutomaticRateThenTheRate) {
    uint32_t devInst = plug("tarvo4", 0);
    panel();
    const KzRect automatic{152, 237, 60, 18}, rate48{215, 255, 60, 18};
    // The steps build on each other, each starting from the state the one before left. Leaving the
    // automatic rate takes two commands, 13 and then 10, while returning to it takes the single
    // command 14.
    const struct {
        const char* script;
        std::vector<Transaction> sent;
        bool automaticChecked, rate48Checked;
    } steps[] = {
        // Automatic rate is on already: a click on it changes nothing.
        {"click 158 246\n", {}, true, false},
        {"click 221 264\n", {{Transaction::Command, 13}, {Transaction::Command, 10}}, false, true},
        {"click 158 246\n", {{Transaction::Command, 14}}, true, false},
    };
    std::vector<PanelSegment> segments;
    std::string first = kFamilyTab;
    size_t mark = 0;
    for (const auto& step : steps) {
        // This segment only takes a fresh mark before the step's own script runs. For the first
        // step it also opens the family tab; afterwards its script is empty.
        segments.push_back({first, [&, devInst] { mark = transactionCount(devInst); }});
        // The checks run later, inside playSegments, when this loop has ended. They may hold step
        // by reference because it refers to an element of the steps array, and they share the one
        // mark that the preceding segment sets.
        segments.push_back({step.script, [&, devInst] {
                                SCOPED_TRACE(step.script);
                                EXPECT_EQ(transactionsSince(devInst, mark), step.sent);
                                EXPECT_EQ(checkedAt(automatic), step.automaticChecked);
                                EXPECT_EQ(checkedAt(rate48), step.rate48Checked);
                            }});
        first = "";
    }
    segments.push_back({kClose, nullptr});
    playSegments(segments);
}

TEST_F(FamilyPages, LeavingTheTarvoTabSavesThePresetAndComingBackShowsTheFirstFader) {
    // The link has to be switched off first. With it on, moving fader 1 to the bottom would take
    // fader 0 along, and Volume0 could not stay at 127.
    plug("tarvo4", 0);
    // Unlinked, fader 1 to the bottom: the first dB text follows fader 1 until the tab is left.
    playSegments({{kFamilyTab + "click 175 207\n" + focusFader(1) + "key End\n",
                   [&] { EXPECT_STREQ(textAt(KzTypeStaticText, kFirstDb), "mute"); }},
                  {kUsbTab,
                   [&] {
                       // The values are read while the dialog is still open, so it is the change
                       // of tab that must have saved them, not the closing.
                       EXPECT_EQ(stored("TarvoSettings", "Volume1"), 0u);
                       EXPECT_EQ(stored("TarvoSettings", "Volume0"), 127u);
                       EXPECT_EQ(stored("TarvoSettings", "GangMode"), 0u);
                   }},
                  {kFamilyTab + kClose, nullptr}});
    // Fader 1 is still at the bottom, so "0.00 dB" can only come from fader 0 at 127.
    EXPECT_STREQ(textAt(KzTypeStaticText, kFirstDb), "0.00 dB");
    EXPECT_FALSE(checkedAt(kLink, KzTypeCheckBox));
}

TEST_F(FamilyPages, AFamilyPageOfAnotherDeviceIsDisabledAndBindsNothing) {
    plug("arcus12", 5);
    plug("tarvo4", 0);
    play(kClose);
    // USB, ASIO, About, Controls (the interface's block), Tarvo.
    ASSERT_EQ(panel().tabs()->paneCount(), 5);
    // The cast gives null if the fifth pane is of another type, and the fatal check then stops the
    // test before the pointer is used.
    auto* tarvo = dynamic_cast<KzTarvoPage*>(panel().tabs()->pane(4));
    ASSERT_NE(tarvo, nullptr);
    EXPECT_FALSE(tarvo->isEnabled());
    EXPECT_FALSE(tarvo->hasMixer());
    EXPECT_FALSE(enabledAt(KzTypeSlider, fader(0)));
    // With no mixer bound there is no level to show, so the text stays empty instead of reading
    // "mute" or a number.
    EXPECT_STREQ(textAt(KzTypeStaticText, kFirstDb), "");
}

TEST_F(FamilyPages, ATarvoPulledWhileItsPageShowsTakesThePageAndLeavesTheOthers) {
    uint32_t devInst = plug("tarvo4", 0);
    // The device goes in the check after the first segment, so the fader click that follows meets
    // a page that is still showing. The wait then gives the removal time to arrive before the
    // panes are counted.
    playSegments({{kFamilyTab, [&] { unplug(devInst); }},
                  // A fader click while the removal is on its way reaches no device.
                  {focusFader(0) + "key Home\nwait 300\nmove 1 1\n",
                   [&] {
                       EXPECT_EQ(panel().tabs()->paneCount(), 3);
                       EXPECT_EQ(panel().tabs()->selectedIndex(), 0);
                       EXPECT_TRUE(panel().tabs()->pane(0)->isVisible());
                   }},
                  {kClose, nullptr}});
}

// Quillen: the connector list (95, 72, 161, 20), the input-left slider and the input dB text.
constexpr KzRect kInputLeft{31, 130, 32, 105};
constexpr KzRect kInputRight{65, 130, 32, 105};
constexpr KzRect kInputDb{38, 237, 52, 14};
// Rows count from 0. The click at x 246 falls near the right end of the list, which spans 95 to
// 256.
std::string connector(int row) {
    return chooseFromList(246, 72, 20, row);
}

TEST_F(FamilyPages, QuillenShowsTheDevicesVolumeInWholeDecibelsOnlyForTheLineConnector) {
    uint32_t devInst = plug("quillen", 0);
    sim::QuillenHardware::State state;
    // Volumes are in 1/256 dB, input left and right first, then output left and right: -1536 / 256
    // = -6 dB and -2560 / 256 = -10 dB. The state is set before the script so that the page finds
    // it on opening.
    state.volumes = {-1536, -1536, -2560, -2560};
    sim::pluggedDevice(devInst)->quillen()->setState(state);
    playSegments({{kFamilyTab,
                   [&] {
                       EXPECT_EQ(slider(kInputLeft)->value(), -6);
                       EXPECT_STREQ(textAt(KzTypeStaticText, kInputDb), "-6 dB");
                       // The device's range: -24 to +12 dB.
                       EXPECT_EQ(slider(kInputLeft)->minimum(), -24);
                       EXPECT_EQ(slider(kInputLeft)->maximum(), 12);
                   }},
                  {connector(1),
                   [&] {
                       // List rows count from 0 but the device's selector from 1, so row 1 arrives
                       // as 2.
                       EXPECT_EQ(sim::pluggedDevice(devInst)->quillen()->selector(), 2);
                       for (KzRect r : {kInputLeft, kInputRight}) {
                           EXPECT_FALSE(slider(r)->isEnabled());
                           EXPECT_EQ(slider(r)->value(), 0);
                       }
                   }},
                  {connector(0) + "click 45 119\n" + kClose, nullptr}});
    EXPECT_STREQ(static_cast<KzListBox*>(at(KzTypeListBox, KzRect(95, 72, 161, 20)))->itemText(2),
                 "Digital audio connector");
    EXPECT_TRUE(slider(kInputLeft)->isEnabled());
    // The 0 shown for the other connector was display only; the line input comes back with its own
    // -6 dB.
    EXPECT_EQ(slider(kInputLeft)->value(), -6);
    // The input mute box mutes the selected input, unit 8.
    EXPECT_TRUE(sim::pluggedDevice(devInst)->quillen()->muted(8));
    EXPECT_TRUE(checkedAt(KzRect(39, 110, 50, 18), KzTypeCheckBox));
}

TEST_F(FamilyPages, AQuillenSliderSendsWholeDecibelsAndItsLinkedPartnerFollows) {
    uint32_t devInst = plug("quillen", 0);
    sim::QuillenHardware::State state;
    // The output starts at -10 dB so that a later reading of 0 on both sides proves that both were
    // sent.
    state.volumes = {0, 0, -2560, -2560};
    sim::pluggedDevice(devInst)->quillen()->setState(state);
    // Output left from -10 dB to the top (0 dB): linked by default, the right side follows.
    play(kFamilyTab + "click 130 220\nkey Home\n" + kClose);
    auto* quillen = sim::pluggedDevice(devInst)->quillen();
    EXPECT_EQ(quillen->volume(2, 0), 0);
    EXPECT_EQ(quillen->volume(2, 1), 0);
    EXPECT_STREQ(textAt(KzTypeStaticText, KzRect(121, 237, 52, 14)), "0 dB");
    EXPECT_EQ(slider(KzRect(148, 130, 32, 105))->value(), 0);
}

} // namespace
