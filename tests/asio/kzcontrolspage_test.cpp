// The Controls page through the real dialog, on simulated hardware blocks: the layout the block
// gives, every control writing the block at once, the poll, and blocks that lie about their counts.

#include "asio/panel/kzcontrolspage.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "sim/kernel/audio_driver.h"
#include "tests/asio/panelfixture.h"

#include <string>

using namespace arcus_test;

namespace {

// Page (7, 71, 412, 208). Without an optional row the groups start at y 76 and are 198 high; units
// below a type-0 selector start at y 110, units of a type-1 section under their labels likewise.
// columns6: Input group at x 12 (75 wide), Output group at x 92 (200 wide), column width 50.
constexpr KzRect kInputGroup{12, 76, 75, 198};
constexpr KzRect kOutputGroup{92, 76, 200, 198};
constexpr KzRect kOut12Mute{94, 110, 50, 18};
constexpr KzRect kOut12Gang{94, 249, 96, 18};
constexpr KzRect kInputSlider{27, 130, 45, 119}; // mono: centred in its group
KzRect out12Slider(int channel) {
    return KzRect(95 + 50 * channel, 130, 45, 119);
}

class ControlsPage : public PanelTest {
protected:
    // An interface in its ASIO mode whose block has the layout.
    uint32_t plugWith(const char* layout) {
        uint32_t devInst = plug("arcus12", 5);
        EXPECT_FALSE(sim::pluggedDevice(devInst)->setBlockLayout(layout).isError()) << layout;
        return devInst;
    }
    std::shared_ptr<sim::SimDevice> device(uint32_t devInst) { return sim::pluggedDevice(devInst); }

    KzControlsPage* page() {
        for (int32_t i = 3; i < panel().tabs()->paneCount(); ++i)
            if (auto* p = dynamic_cast<KzControlsPage*>(panel().tabs()->pane(i)))
                return p;
        return nullptr;
    }
    // The Controls tab when the device offers no other hardware page.
    static std::string controlsTab() { return tabClick(3, 4); }

    KzSlider* slider(KzRect rect) { return static_cast<KzSlider*>(at(KzTypeSlider, rect)); }
    // The writes the device received, as the request log describes their changes.
    std::vector<std::string> writes(uint32_t devInst) {
        std::vector<std::string> out;
        for (const auto& r : device(devInst)->requestLog())
            if (r.kind == sim::RequestRecord::Kind::BlockWrite)
                out.push_back(r.changes + (r.restart ? " restart" : ""));
        return out;
    }
    int reads(uint32_t devInst) {
        int count = 0;
        for (const auto& r : device(devInst)->requestLog())
            count += r.kind == sim::RequestRecord::Kind::BlockRead;
        return count;
    }
};

TEST_F(ControlsPage, SixColumnsOfFiftyWithTheirGroupsSlidersAndSteps) {
    plugWith("columns6");
    play(controlsTab() + kClose);
    KzControlsPage* p = page();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->text().c_str(), "Controls");
    EXPECT_TRUE(p->isEnabled());
    // Output 2 + 2 columns, Input 1 (counting twice): 6 columns of 395 / 6, at most 50.
    EXPECT_EQ(p->columnCount(KzControlsPage::Output), 4);
    EXPECT_EQ(p->columnCount(KzControlsPage::Input), 1);
    EXPECT_EQ(p->columnWidth(), 50);
    EXPECT_STREQ(textAt(KzTypeGroupBox, kInputGroup), "Input");
    EXPECT_STREQ(textAt(KzTypeGroupBox, kOutputGroup), "Output");
    auto* selector = static_cast<KzListBox*>(at(KzTypeListBox, KzRect(14, 90, 71, 18)));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->selection(), 1); // the mask's bit 1: "Line"
    EXPECT_STREQ(selector->itemText(2), "Instrument");
    EXPECT_STREQ(textAt(KzTypeStaticText, KzRect(194, 90, 75, 18)), "Out 3/4");
    const struct {
        KzRect rect;
        int minimum, maximum, step, value;
    } sliders[] = {
        {out12Slider(0), -6000, 0, 512, -1200},
        {out12Slider(1), -6000, 0, 512, -1200},
        {KzRect(245, 130, 45, 119), -6000, 0, 512, -600},
        {kInputSlider, 0, 16, 1, 12},
    };
    for (const auto& s : sliders) {
        KzSlider* control = slider(s.rect);
        ASSERT_NE(control, nullptr) << s.rect.x;
        EXPECT_EQ(
            (std::vector<int>{control->minimum(), control->maximum(), control->step(), control->value()}),
            (std::vector<int>{s.minimum, s.maximum, s.step, s.value}))
            << s.rect.x;
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << s.rect.x;
    }
}

TEST_F(ControlsPage, TheGangBoxSaysGangModeOnlyWhereItHasRoom) {
    const struct {
        const char* layout;
        KzRect gang;
        const char* text;
    } cases[] = {
        {"columns6", kOut12Gang, "Gang"},                 // 2 columns of 50: 96 wide
        {"gang", KzRect(194, 249, 146, 18), "Gang mode"}, // 3 columns: 146 wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        uint32_t devInst = plugWith(c.layout);
        m_panel.reset();
        play(kClose);
        EXPECT_STREQ(textAt(KzTypeCheckBox, c.gang), c.text);
        unplug(devInst);
    }
}

TEST_F(ControlsPage, MuteDisablesTheSlidersAtTheMinimumAndUnmuteRestoresTheValues) {
    uint32_t devInst = plugWith("columns6");
    std::string mute = "click 100 119\n";
    playSegments({{controlsTab() + mute,
                   [&] {
                       for (int c = 0; c < 2; ++c) {
                           EXPECT_EQ(slider(out12Slider(c))->value(), -6000) << c;
                           EXPECT_FALSE(slider(out12Slider(c))->isEnabled()) << c;
                       }
                       EXPECT_TRUE(checkedAt(kOut12Mute, KzTypeCheckBox));
                   }},
                  {mute + kClose, nullptr}});
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(slider(out12Slider(c))->value(), -1200) << c;
        EXPECT_TRUE(slider(out12Slider(c))->isEnabled()) << c;
    }
    EXPECT_EQ(writes(devInst), (std::vector<std::string>{"mute.out.0=1", "mute.out.0=0"}));
}

TEST_F(ControlsPage, AGangedMoveSetsEveryChannelAndAnUngangedOneItsOwn) {
    uint32_t devInst = plugWith("columns6");
    // A click on a slider focuses it; End takes it to its minimum, Up one step up.
    play(controlsTab() + "click 117 200\nkey End\nclick 100 258\nclick 167 200\nkey Up\n" + kClose);
    EXPECT_EQ(writes(devInst),
              (std::vector<std::string>{"out.0.0=-6000 out.0.1=-6000", "gang.out.0=off", "out.0.1=-5488"}));
    EXPECT_FALSE(checkedAt(kOut12Gang, KzTypeCheckBox));
    EXPECT_EQ(device(devInst)->hardwareBlock().output.units[0].channel[0].value, -6000);
}

TEST_F(ControlsPage, TheOptionalRowsWriteTheClockAndTheMonitoringChoice) {
    uint32_t devInst = plugWith("gang");
    // The sync list (57, 76, 100, 18) and the input monitor list (257, 76, 120, 18).
    std::string sync = chooseFromList(147, 76, 18, 2);
    std::string asioControlled = chooseFromList(367, 76, 18, 2);
    std::string off = chooseFromList(367, 76, 18, 1);
    playSegments({{controlsTab() + sync + asioControlled,
                   [&] {
                       kzaudio::HardwareBlock b = device(devInst)->hardwareBlock();
                       EXPECT_EQ(b.clockSourceMask, 0x04);
                       EXPECT_EQ(b.inputMonitoringAsioControlled, 1);
                       EXPECT_EQ(b.inputMonitoringOn, 1); // kept for when the host hands it back
                   }},
                  {off + kClose, nullptr}});
    kzaudio::HardwareBlock b = device(devInst)->hardwareBlock();
    EXPECT_EQ(b.inputMonitoringAsioControlled, 0);
    EXPECT_EQ(b.inputMonitoringOn, 0);
    EXPECT_STREQ(static_cast<KzListBox*>(at(KzTypeListBox, KzRect(57, 76, 100, 18)))->itemText(2),
                 "Word clock");
    EXPECT_EQ(writes(devInst).size(), 3u);
}

TEST_F(ControlsPage, ARestartRequiredAnswerLeadsToOneResetAfterTheClose) {
    plugWith("restart");
    createBuffers();
    // One stereo unit below the sync row: its mute at (14, 110).
    EXPECT_EQ(controlPanel(controlsTab() + "click 20 119\nclick 20 119\n" + kClose), ASE_OK);
    EXPECT_EQ(host().resetRequests.load(), 1);
}

TEST_F(ControlsPage, ThePollReadsOnlyWhileShownAndAFailedReadChangesNothing) {
    uint32_t devInst = plugWith("columns6");
    auto poll = [&] { page()->onTimer(KzControlsPage::kTimerCode); };
    int before = 0;
    playSegments({{"",
                   [&] {
                       // The USB tab shows: no read, whatever happens on the device.
                       ASSERT_FALSE(device(devInst)->setBlockField("out.0.1", "-3000").isError());
                       before = reads(devInst);
                       poll();
                       EXPECT_EQ(reads(devInst), before);
                   }},
                  {controlsTab(),
                   [&] {
                       device(devInst)->failBlockReads(1);
                       poll();
                       EXPECT_EQ(reads(devInst), before + 1);
                       EXPECT_EQ(slider(out12Slider(1))->value(), -1200);
                       EXPECT_TRUE(slider(out12Slider(1))->isVisible());
                       poll();
                       EXPECT_EQ(slider(out12Slider(1))->value(), -3000);
                       ASSERT_FALSE(device(devInst)->setBlockField("mute.out.1", "1").isError());
                   }},
                  // The page's own timer, once a second.
                  {"wait 1100\n", [&] { EXPECT_TRUE(checkedAt(KzRect(194, 110, 50, 18), KzTypeCheckBox)); }},
                  {kClose, nullptr}});
}

TEST_F(ControlsPage, CountsBeyondTheBlocksRoomAreReadWithinIt) {
    plugWith("overflow");
    play(controlsTab() + kClose);
    KzControlsPage* p = page();
    ASSERT_NE(p, nullptr);
    // Sync sources: 8 of 20, each name the whole 64-byte field without its zero.
    auto* sync = static_cast<KzListBox*>(at(KzTypeListBox, KzRect(57, 76, 100, 18)));
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->itemCount(), 8);
    EXPECT_EQ(std::string(sync->itemText(7)), std::string(64, 'S'));
    EXPECT_EQ(sync->selection(), -1); // a mask with two bits
    // Output: 8 of 12 units side by side, 8 of 12 channels in the first, none for -7 channels.
    EXPECT_EQ(p->columnCount(KzControlsPage::Output), 8 + 0 + 6 * 2);
    // Input: 8 of 9 units, a mask with no bit: nothing selected, every unit hidden.
    int sliders = 0, shown = 0;
    std::function<void(KzControl*)> count = [&](KzControl* c) {
        for (int32_t i = 0; i < c->childCount(); ++i) {
            KzControl* child = c->child(i);
            if (child->typeCode() == KzTypeSlider) {
                ++sliders;
                shown += child->isVisible();
            }
            count(child);
        }
    };
    count(p);
    EXPECT_EQ(sliders, 8 + 6 * 2 + 8);
    EXPECT_EQ(shown, 8 + 6 * 2);
    EXPECT_EQ(p->columnCount(KzControlsPage::Monitor), 0); // a layout type of no known kind
}

TEST_F(ControlsPage, EveryControlStaysInsideItsGroupAndTheGroupsInsideThePage) {
    // Master and mono units, a unit with neither mute nor volume, a hidden unit, a mute-only
    // monitor; then the interface's own block in its ASIO mode.
    for (const char* layout : {"units", "arcus"}) {
        SCOPED_TRACE(layout);
        uint32_t devInst = plugWith(layout);
        m_panel.reset();
        play(kClose);
        KzControlsPage* p = page();
        ASSERT_NE(p, nullptr);
        const KzRect& pane = p->rect();
        int groups = 0;
        for (int32_t g = 0; g < p->childCount(); ++g) {
            KzControl* group = p->child(g);
            const KzRect& r = group->rect();
            EXPECT_TRUE(r.x >= pane.x && r.x + r.width <= pane.x + pane.width &&
                        r.y + r.height <= pane.y + pane.height)
                << group->text().c_str();
            if (group->typeCode() != KzTypeGroupBox)
                continue;
            ++groups;
            for (int32_t i = 0; i < group->childCount(); ++i) {
                const KzRect& c = group->child(i)->rect();
                EXPECT_TRUE(c.x >= r.x && c.x + c.width <= r.x + r.width && c.y + c.height <= r.y + r.height)
                    << group->text().c_str() << " " << group->child(i)->typeName();
            }
        }
        EXPECT_EQ(groups, 3);
        unplug(devInst);
    }
}

TEST_F(ControlsPage, ReversedZeroAndWidestRangesGiveUsableSliders) {
    uint32_t devInst = plugWith("ranges");
    play(controlsTab() + kClose);
    KzControlsPage* p = page();
    ASSERT_NE(p, nullptr);
    // 2 + 2 + 2 columns of 50: Reversed at x 14, Zero and Widest one column further each.
    const struct {
        int x;
        int minimum, maximum, step, value;
    } cases[] = {
        {15, -6000, 0, 512, -3000},
        {115, -32768, 32767, 4096, 0},
    };
    int found = 0;
    std::function<void(KzControl*)> visit = [&](KzControl* c) {
        for (int32_t i = 0; i < c->childCount(); ++i) {
            KzControl* child = c->child(i);
            if (child->typeCode() == KzTypeSlider) {
                auto* s = static_cast<KzSlider*>(child);
                ++found;
                EXPECT_LT(s->minimum(), s->maximum());
                EXPECT_TRUE(s->isEnabled());
                for (const auto& k : cases) {
                    if (s->rect().x == k.x) {
                        EXPECT_EQ((std::vector<int>{s->minimum(), s->maximum(), s->step(), s->value()}),
                                  (std::vector<int>{k.minimum, k.maximum, k.step, k.value}));
                    }
                }
            }
            visit(child);
        }
    };
    visit(p);
    EXPECT_EQ(found, 4);
    EXPECT_TRUE(writes(devInst).empty());
}

TEST_F(ControlsPage, ADevicePulledWhileItsPageShowsTakesThePageAndTheTabsGoToUsb) {
    uint32_t first = plugWith("columns6");
    uint32_t second = 0;
    playSegments({{controlsTab(), [&] { unplug(first); }},
                  {"wait 300\n",
                   [&] {
                       EXPECT_EQ(panel().tabs()->paneCount(), 3);
                       EXPECT_EQ(panel().tabs()->selectedIndex(), 0);
                       EXPECT_EQ(page(), nullptr);
                       // A device with another block: the page comes back disabled, then current.
                       second = plugWith("gang");
                   }},
                  {"wait 300\n" + controlsTab() + kClose, nullptr}});
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->block().syncSourceCount, 3);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_NE(second, 0u);
}

} // namespace
