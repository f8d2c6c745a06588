// The settings panel through the real dialog: scripted clicks on a panel run modally, then what
// its pages show, what controlPanel applied, and what the host was asked.

#include "asio/kzdriversettings.h"
#include "asio/panel/kzsettingspanel.h"
#include "asio/panel/kzusbpage.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kztabpane.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surface.h"
#include "platform/kernel/processpriority.h"
#include "platform/messagebox/messagebox.h"
#include "tests/asio/panelfixture.h"

#include <atomic>
#include <string>
#include <thread>

using namespace arcus_test;

namespace {

// Plays scripted clicks on the driver's control panel and reads the outcome from its controls, the
// device, the registry and the host's count of reset requests. play runs the panel by itself and
// leaves it to be inspected afterwards; controlPanel goes through the driver, which applies the
// choices on closing. Controls are found by type and exact rectangle, in the same coordinates as
// the clicks, so moving one means changing both. Devices are plugged in before the panel is first
// used, except where their coming and going is the subject. Closing the panel is what ends a modal
// run.
constexpr const char* kUsbTab = "click 60 55\n";
// Inside the ASIO tab with three tabs and with four.
constexpr const char* kAsioTab = "click 160 55\n";

// The numbers are a point inside the list box, near its right end and on its top edge, and then
// the box's height. Rows count from 0, while the performance mode they stand for counts from 1.
std::string performance(int row) {
    return chooseFromList(138, 194, 21, row);
}
// Matches the box at (285, 114, 130, 21): 405 lies 10 pixels inside its right edge at 415.
std::string priority(int row) {
    return chooseFromList(405, 114, 21, row);
}
// Matches kConfigurations. Row 0 is the entry labelled "Configuration #1".
std::string configuration(int row) {
    return chooseFromList(412, 97, 20, row);
}

using SettingsPanel = PanelTest;

// The check boxes are clicked by position too: "click 16 127" lands in kInputBox, which spans 11
// to 80 across and 117 to 136 down.
constexpr KzRect kOutputBox{11, 97, 70, 20};
constexpr KzRect kInputBox{11, 117, 70, 20};
constexpr KzRect kOutputList{180, 97, 100, 20};
constexpr KzRect kConfigurations{290, 97, 130, 20};

// Radios stand 20 pixels apart, counted from the top. 1 and 2 are 44.1 and 48 kHz.
KzRect rateRadio(int k) {
    return KzRect(15, 162 + 20 * k, 80, 20);
}
// Here 0 is 16 bits and 2 is 24 bits, so "click 120 172" chooses 16 bits.
KzRect bitsRadio(int k) {
    return KzRect(116, 162 + 20 * k, 80, 20);
}

TEST_F(SettingsPanel, WithoutADeviceTheFixedPagesInTheirLayout) {
    KzSettingsPanel& p = panel();
    EXPECT_STREQ(p.text().c_str(), "Arcus 12 USB ControlPanel 2.1.4.0");
    const KzRect& window = p.windowRect();
    // Compared as vectors so that a failure prints the four numbers of both sides.
    EXPECT_EQ((std::vector<int>{window.x, window.y, window.width, window.height}),
              (std::vector<int>{91, 60, 424, 312}));
    ASSERT_EQ(p.tabs()->paneCount(), 3);
    const char* captions[] = {"USB", "ASIO", "About"};
    for (int i = 0; i < 3; ++i) {
        KzTabPane* pane = p.tabs()->pane(i);
        EXPECT_STREQ(pane->text().c_str(), captions[i]);
        const KzRect& r = pane->rect();
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{7, 71, 412, 208})) << i;
    }
    // The cast relies on the lookup by type. A null result stays null through it, so the assertion
    // below still catches a missing button.
    auto* close = static_cast<KzButton*>(at(KzTypeButton, KzRect(352, 288, 70, 20)));
    ASSERT_NE(close, nullptr);
    // One button answers both Enter and Escape, which is why Escape ends the panel with this
    // button's id.
    EXPECT_TRUE(close->isDefault() && close->isCancel());
    EXPECT_NE(at(KzTypePicture, KzRect(1, 1, 422, 41)), nullptr);
    EXPECT_NE(at(KzTypeTabCtrl, KzRect(2, 46, 422, 238)), nullptr);
    // Nothing to choose on the USB page without a device.
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(enabledAt(KzTypeRadioButton, rateRadio(k))) << k;
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kOutputBox));
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kInputBox));
    EXPECT_FALSE(at(KzTypeListBox, kConfigurations)->isVisible());
    EXPECT_FALSE(at(KzTypeStaticText, KzRect(211, 147, 190, 16))->isVisible());
    std::string about = textAt(KzTypeStaticText, KzRect(12, 76, 402, 178));
    EXPECT_EQ(about.substr(0, about.find('\r')), "The \"Kelvarinwerk\" - ASIO Driver");
}

TEST_F(SettingsPanel, TheFramesAreDrawnOnTheirRectsToThePixel) {
    // The panel has to run once before its pixels are read, since the frames are drawn during the
    // run.
    play(kClose);
    auto surface = platform::windowSurface(panel().window());
    ASSERT_TRUE(surface);
    constexpr platform::ColorRef white = 0xFFFFFF, face = 0xC0C0C0, shadow = 0x404040;
    // Light top and left edges, dark bottom and right ones, the face outside.
    const struct {
        int x, y;
        platform::ColorRef colour;
    } pixels[] = {
        // the close button (352, 288, 70, 20)
        {351, 298, face},
        {352, 298, white},
        {421, 298, shadow},
        {422, 298, face},
        {387, 287, face},
        {387, 288, white},
        {387, 307, shadow},
        {387, 308, face},
        // the tab control (2, 46, 422, 238) around its pane
        {1, 150, face},
        {2, 150, white},
        {3, 150, face},
        {423, 150, shadow},
        {200, 282, face},
        {200, 283, shadow},
    };
    // A rectangle's last column is x + width - 1 and its last row y + height - 1: for the button
    // 352 + 70 - 1 = 421 and 288 + 20 - 1 = 307. The pixels one step further out must show the
    // face, which catches a frame drawn one pixel too large.
    for (const auto& p : pixels)
        EXPECT_EQ(surface->pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(SettingsPanel, TheCloseButtonEndsWithItsIdAndTheSystemCloseWithMinusOne) {
    auto* close = at(KzTypeButton, KzRect(352, 288, 70, 20));
    EXPECT_EQ(play(kClose), close->id());
    // Drops the finished panel, so the next run starts with a new one.
    m_panel.reset();
    EXPECT_EQ(play("key Escape\n"), at(KzTypeButton, KzRect(352, 288, 70, 20))->id());
    m_panel.reset();
    EXPECT_EQ(play("close\n"), KzModalDialog::kResultClosed);
}

TEST_F(SettingsPanel, ChoosingAModeUpdatesBothLatencyLinesAtOnce) {
    // No device: 44100 Hz, the milliseconds truncated.
    const struct {
        int row;
        const char* output;
        const char* input;
    } cases[] = {
        {4, "Output latency : 5458 samples / 123 ms", "Input latency : 699 samples / 15 ms"},
        {0, "Output latency : 197 samples / 4 ms", "Input latency : 160 samples / 3 ms"},
        {2, "Output latency : 787 samples / 17 ms", "Input latency : 274 samples / 6 ms"},
    };
    // Truncating matters in these rows: 5458 * 1000 / 44100 is 123.8 and shows as 123, and 699
    // samples are 15.9 ms and show as 15. Rounding would give 124 and 16.
    for (const auto& c : cases) {
        m_panel.reset();
        play(std::string(kAsioTab) + performance(c.row) + kClose);
        EXPECT_STREQ(textAt(KzTypeStaticText, KzRect(14, 217, 332, 18)), c.output) << c.row;
        EXPECT_STREQ(textAt(KzTypeStaticText, KzRect(14, 237, 332, 18)), c.input) << c.row;
        EXPECT_EQ(panel().performanceMode(), c.row + 1);
    }
}

TEST_F(SettingsPanel, ThePriorityListSetsTheProcessClassAtOnce) {
    play(std::string(kAsioTab) + priority(4) + kClose);
    // The list re-selects from the class the system reports, while the panel is open.
    auto* list = static_cast<KzListBox*>(at(KzTypeListBox, KzRect(285, 114, 130, 21)));
    EXPECT_EQ(list->selection(), 4);
    EXPECT_EQ(platform::getPriorityClass(), platform::PriorityClass::High);
    // A process at realtime shows "Normal".
    ASSERT_TRUE(platform::setPriorityClass(platform::PriorityClass::Realtime));
    m_panel.reset();
    EXPECT_EQ(static_cast<KzListBox*>(at(KzTypeListBox, KzRect(285, 114, 130, 21)))->selection(), 2);
}

TEST_F(SettingsPanel, ChoicesAreAppliedWhenThePanelClosesWithOneReset) {
    plug("arcus12", 5);
    createBuffers();
    // 24 bit, byte swap, "Relaxed"; on the USB page the second configuration (88.2 and 96 kHz).
    std::string script = std::string(kAsioTab) + "click 30 118\nclick 172 104\n" + performance(4) + kUsbTab +
                         configuration(1) + kClose;
    EXPECT_EQ(controlPanel(script), ASE_OK);
    kzaudio::DeviceInfo info{};
    ASSERT_TRUE(current().getInfo(info));
    EXPECT_EQ(info.configurationIndex, 1u);
    EXPECT_EQ(info.sampleRate, 96000u);
    EXPECT_EQ(info.outputChannels, 2u);
    // The passes stepped through rates without inputs; 96 kHz has them again.
    EXPECT_EQ(info.inputChannels, 2u);
    EXPECT_EQ(info.outputBitDepth, 24u);
    KzRegistryKey settings(kSettingsKeyPath);
    uint32_t value = 0;
    EXPECT_TRUE(settings.readDword("Resolution", &value) && value == 24);
    EXPECT_TRUE(settings.readDword("PerformanceMode", &value) && value == 5);
    EXPECT_TRUE(readSwapLsbMsb(settings));
    EXPECT_EQ(host().resetRequests.load(), 1);

    // The changes wait for a new driver object.
    EXPECT_EQ(driver().controlPanel(), ASE_NotPresent);
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "You must restart the application to activate the changes.");
    EXPECT_EQ(host().resetRequests.load(), 1);
}

TEST_F(SettingsPanel, ClosingWithoutChangesAsksNoReset) {
    plug("arcus12", 5);
    createBuffers();
    EXPECT_EQ(controlPanel(kClose), ASE_OK);
    // Leaving by the Close button with nothing changed keeps the count at 0.
    EXPECT_EQ(host().resetRequests.load(), 0);
    // The system close is treated differently: the same untouched panel now brings one reset
    // request, so the way of closing matters as well as the choices.
    EXPECT_EQ(controlPanel("close\n"), ASE_OK);
    EXPECT_EQ(host().resetRequests.load(), 1);
}

// The streaming interface is pulled while the panel is open and one with other channels comes:
// the reset this needs is not asked for while the panel is open, and is once it has closed.
TEST_F(SettingsPanel, AResetNeededWhileThePanelIsOpenIsAskedForOnceItCloses) {
    uint32_t first = plug("arcus12", 5); // 2 inputs, 6 outputs
    createBuffers();
    ASSERT_EQ(driver().start(), ASE_OK);
    std::atomic<bool> changed{false};
    std::thread user([&] {
        while (!manager().panel())
            platform::sleepMs(5);
        unplug(first);
        plug("arcus12", 3); // 2 inputs, 2 outputs
        changed = true;
    });
    std::string wait;
    for (int i = 0; i < 40; ++i)
        wait += "wait 50\n";
    EXPECT_EQ(controlPanel(wait + kClose), ASE_OK);
    user.join();
    ASSERT_TRUE(changed.load());
    EXPECT_EQ(host().resetRequests.load(), 1);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    driver().stop();
}

TEST_F(SettingsPanel, PackedResourcesThatDoNotLoadOpenNoPanel) {
    KzByteBuffer garbage;
    garbage.writeString("not a packed resource text");
    // Runs the panel from the given bytes in place of the driver's own resources. The failure must
    // show exactly one message box and leave no panel registered with the manager, which would
    // otherwise have a panel to notify that never opened.
    EXPECT_EQ(KzEngineProbe::runPanel(driver(), garbage), ASE_NotPresent);
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ASIO Driver");
    EXPECT_EQ(manager().panel(), nullptr);
}

TEST_F(SettingsPanel, TheRateAndTheDepthStepDownToWhatTheConfigurationOffers) {
    plug("arcus12", 5);
    // Configuration 1 offers 44.1 and 48 kHz at 16 and 24 bits, configuration 2 only 88.2 and
    // 96 kHz at 24 bits. 16 bits in the first, then the second: 16 -> 32 -> 24 bits, 48 -> 44.1
    // -> 32 -> 96 kHz. Back to the first: 96 -> 88.2 -> 48 kHz.
    play(std::string(kUsbTab) + "click 120 172\n" + configuration(1) + configuration(0) + kClose);
    const KzFormatChoice& choice = panel().usbPage()->formatChoice();
    EXPECT_EQ(choice.rate, 48000);
    // The 16 bits clicked at the start do not come back: 24 bits is also offered by the first
    // configuration, so the step down made for the second one stays.
    EXPECT_EQ(choice.bitDepth, 24);
    EXPECT_EQ(choice.configuration, 0);
    EXPECT_TRUE(checkedAt(rateRadio(2)));
    EXPECT_TRUE(checkedAt(bitsRadio(2)));
    const bool rates[] = {false, true, true, false, false};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(enabledAt(KzTypeRadioButton, rateRadio(k)), rates[k]) << k;
    auto* configurations = static_cast<KzListBox*>(at(KzTypeListBox, kConfigurations));
    ASSERT_EQ(configurations->itemCount(), 2);
    // Index 1 carries the label 2, because labels count from 1.
    EXPECT_STREQ(configurations->itemText(1), "Configuration #2");
    EXPECT_TRUE(configurations->isVisible());
}

TEST_F(SettingsPanel, FewerChannelsInAnotherConfigurationTakeTheHighestOffered) {
    plug("threeconf", 0);
    play(std::string(kUsbTab) + configuration(1) + kClose);
    auto* configurations = static_cast<KzListBox*>(at(KzTypeListBox, kConfigurations));
    ASSERT_EQ(configurations->itemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(configurations->itemText(i), "Configuration #" + std::to_string(i + 1));
    // 6 outputs chosen in the first configuration; the second offers 2 and 4.
    const KzFormatChoice& choice = panel().usbPage()->formatChoice();
    EXPECT_EQ(choice.configuration, 1);
    // 6 is not among the offered counts, so the choice drops to 4, the highest, and the list
    // selects its row, index 1.
    EXPECT_EQ(choice.outputs, 4);
    EXPECT_TRUE(choice.outputEnabled);
    auto* outputs = static_cast<KzListBox*>(at(KzTypeListBox, kOutputList));
    ASSERT_EQ(outputs->itemCount(), 2);
    EXPECT_STREQ(outputs->itemText(0), "1+2");
    EXPECT_STREQ(outputs->itemText(1), "1...4");
    EXPECT_EQ(outputs->selection(), 1);
    EXPECT_TRUE(outputs->isEnabled());
}

// From the second configuration (48 kHz, 24 bits) to the third, which offers both directions only
// at 96 kHz and 16 bits: the passes step through formats with neither on the way, and both
// directions are on where they arrive.
TEST_F(SettingsPanel, ADirectionThePassesSwitchedOffIsOnAgainWhereTheFormatOffersIt) {
    plug("threeconf", 0);
    play(std::string(kUsbTab) + configuration(1) + configuration(2) + kClose);
    const KzFormatChoice& choice = panel().usbPage()->formatChoice();
    EXPECT_EQ(choice.configuration, 2);
    EXPECT_EQ(choice.rate, 96000);
    EXPECT_EQ(choice.bitDepth, 16);
    EXPECT_EQ(choice.outputChannels(), 2);
    EXPECT_EQ(choice.inputChannels(), 2);
    EXPECT_TRUE(checkedAt(kOutputBox, KzTypeCheckBox));
    EXPECT_TRUE(checkedAt(kInputBox, KzTypeCheckBox));
    EXPECT_TRUE(checkedAt(rateRadio(4)));
    EXPECT_TRUE(checkedAt(bitsRadio(0)));
}

TEST_F(SettingsPanel, ADeviceOfferingNoFormatLeavesEveryRadioDisabled) {
    plug("noformat", 0);
    // The device itself is present, so the disabled controls below come from its lack of formats
    // and not from an empty device list.
    ASSERT_EQ(manager().deviceCount(), 1);
    // The clicks land on the first rate and the first depth radio. Being disabled, those must not
    // react.
    play(std::string(kUsbTab) + "click 30 172\nclick 130 172\n" + kClose);
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(enabledAt(KzTypeRadioButton, rateRadio(k))) << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(enabledAt(KzTypeRadioButton, bitsRadio(k))) << k;
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kOutputBox));
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kInputBox));
    EXPECT_EQ(static_cast<KzListBox*>(at(KzTypeListBox, kOutputList))->itemCount(), 0);
}

TEST_F(SettingsPanel, ADirectionAloneCannotBeSwitchedOff) {
    plug("arcus12", 2); // playback only
    play(std::string(kUsbTab) + kClose);
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kInputBox));
    // The input box is locked because there is no input, the output box because unchecking it
    // would leave no direction at all. It stays checked.
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kOutputBox));
    EXPECT_TRUE(checkedAt(kOutputBox, KzTypeCheckBox));
    EXPECT_TRUE(panel().usbPage()->formatChoice().outputEnabled);
    EXPECT_FALSE(at(KzTypeListBox, kConfigurations)->isVisible());
}

TEST_F(SettingsPanel, UncheckingOneDirectionLocksTheOther) {
    plug("tarvo4", 0);
    // Unchecks the input. Its own box stays enabled so that it can be checked again, while the
    // output, now the last direction left, is locked.
    play(std::string(kUsbTab) + "click 16 127\n" + kClose);
    EXPECT_FALSE(checkedAt(kInputBox, KzTypeCheckBox));
    EXPECT_TRUE(enabledAt(KzTypeCheckBox, kInputBox));
    EXPECT_FALSE(enabledAt(KzTypeCheckBox, kOutputBox));
    EXPECT_EQ(panel().usbPage()->formatChoice().inputChannels(), 0);
    auto* outputs = static_cast<KzListBox*>(at(KzTypeListBox, kOutputList));
    ASSERT_EQ(outputs->itemCount(), 1);
    EXPECT_STREQ(outputs->itemText(0), "1+2");
}

TEST_F(SettingsPanel, TheNoteShowsWhenTheResolutionsDiffer) {
    plug("quillen", 0); // 16-bit formats only
    const struct {
        const char* radio;
        bool note;
    } cases[] = {{"click 30 118\n", true}, {"click 30 98\n", false}};
    // The first click chooses 24 bits on the ASIO tab, which this device cannot deliver, so the
    // note appears. The second chooses 16 bits, which matches, and the note stays hidden.
    for (const auto& c : cases) {
        m_panel.reset();
        play(std::string(kAsioTab) + c.radio + kUsbTab + kClose);
        // The note is made of separate text controls 16 pixels apart, which have to appear and
        // vanish together.
        for (int k = 0; k < KzUsbPage::kNoteLines; ++k)
            EXPECT_EQ(at(KzTypeStaticText, KzRect(211, 147 + 16 * k, 190, 16))->isVisible(), c.note) << k;
    }
}

TEST_F(SettingsPanel, DevicesComingAndGoingReachTheOpenPanel) {
    uint32_t first = plug("arcus12", 5);
    KzSettingsPanel& p = panel();
    // Device changes reach a panel through the manager, so it must be registered before the second
    // device is plugged in.
    manager().setPanel(&p);
    plug("tarvo4", 0);
    // The arrival was posted to the panel; its loop shows both devices.
    play(kClose);
    auto* devices = static_cast<KzListBox*>(at(KzTypeListBox, KzRect(94, 75, 220, 20)));
    ASSERT_EQ(devices->itemCount(), 2);
    // The arrival adds a row but leaves the first device selected.
    EXPECT_EQ(devices->selection(), 0);
    manager().setPanel(&p);
    unplug(first);
    play(kClose);
    // The list pointer is still valid because the panel was not reset between the runs. Row 0 is
    // selected as before, but it now stands for the other device, since the first one is gone.
    ASSERT_EQ(devices->itemCount(), 1);
    EXPECT_STREQ(devices->itemText(0), "Tarvo Four");
    EXPECT_EQ(devices->selection(), 0);
    // The page was reset for the new current device: its format, 24-bit stereo.
    EXPECT_EQ(p.usbPage()->formatChoice().bitDepth, 24);
    EXPECT_EQ(p.usbPage()->formatChoice().outputs, 2);
}

} // namespace
