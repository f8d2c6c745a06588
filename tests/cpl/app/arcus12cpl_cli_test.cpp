// Arcus12Cpl run as its own process, as the user meets it: one instance per machine, the window
// it opens with, the notification-area menu in the user's language, and its Exit ending the
// program as closing the window does.

#include "cpl/devicelink.h"
#include "cpl/panelsettings.h"
#include "cpl/settingsstore.h"
#include "platform/messagebox/messagebox.h"
#include "platform/nls/locale.h"
#include "platform/registry/registry.h"
#include "platform/services/services.h"
#include "platform/time/time.h"
#include "sim/hardware/flash_device.h"
#include "sim/world/world_store.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Outcome = arcus_test::ProgramLines;

// Runs the real program in a child process, steers it with a script file, and judges it by its
// exit status, its printed lines and the state it leaves in the simulated machine.
class Arcus12CplProgram : public ::testing::Test {
protected:
    // The script lies in the machine's own folder, and a second run on that machine overwrites it.
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // program starts.
    Outcome run(const std::string& scriptText, const arcus_test::TempMachine& machine) {
        auto path = machine.folder() / "script.txt";
        std::ofstream(path) << scriptText;
        return arcus_test::runProgramLines(
            ARCUS_CPL_PROGRAM, {"--machine", machine.folder().string(), "--script", path.string()});
    }
    Outcome run(const std::string& scriptText) { return run(scriptText, m_machine); }

    // Compares whole lines, so an expected text must include the quotes and prefix exactly as the
    // program prints them.
    static bool has(const Outcome& outcome, const std::string& line) {
        return std::find(outcome.lines.begin(), outcome.lines.end(), line) != outcome.lines.end();
    }

    arcus_test::TempMachine m_machine;
};

} // namespace

TEST_F(Arcus12CplProgram, WithoutADeviceItOpensOnTheMiscPageAndEndsWhenClosed) {
    // Two left clicks on the icon: hidden, then shown again.
    Outcome outcome = run("tray left\ntray left\nclose\n");
    EXPECT_EQ(outcome.status, 0);
    const std::vector<std::string> shownHiddenShown = {"shown", "hidden", "shown"};
    // Keeps only the visibility lines, because captions and page lines are printed among them.
    std::vector<std::string> visibility;
    for (const auto& line : outcome.lines)
        if (line == "shown" || line == "hidden")
            visibility.push_back(line);
    // Only the first three changes count; a later one, as when the window closes, is ignored. The
    // min keeps the range inside a shorter list, which then fails the comparison instead of
    // reading past its end.
    EXPECT_EQ(std::vector<std::string>(visibility.begin(),
                                       visibility.begin() + std::min<std::size_t>(3, visibility.size())),
              shownHiddenShown);
    EXPECT_TRUE(has(outcome, "caption \"ARCUS 12 - No device\""));
    EXPECT_TRUE(has(outcome, "page 3 \"Misc\""));
    EXPECT_TRUE(has(outcome, "pages output=0 monitor=0 phono=0 update=0"));
    EXPECT_EQ(outcome.lines.back(), "result 1");
}

TEST_F(Arcus12CplProgram, ASecondStartInTheSameMachineEndsWithoutAWindow) {
    // This test holds the machine's instance name, as a running control panel would.
    cpl::DeviceLink running;
    // Must succeed first: it proves that the name was free and is now held by this test while the
    // child runs.
    ASSERT_TRUE(running.IsFirstInstance());
    Outcome second = run("close\n");
    EXPECT_EQ(second.status, 0);
    // The message after << is only evaluated when the check fails, and then there is a first line
    // to show.
    EXPECT_TRUE(second.lines.empty()) << second.lines.front();
    // The held name counts for one machine only, so with the first still taken, a start in a
    // second machine must show its window.
    arcus_test::TempMachine other;
    Outcome elsewhere = run("close\n", other);
    EXPECT_TRUE(has(elsewhere, "shown")) << "another machine runs its own";
}

// The menu's first item depends on the window: it offers to hide a shown window and to show a
// hidden one. The pt-PT row expects the English texts, the fallback for a language without its
// own.
TEST_F(Arcus12CplProgram, TheIconsMenuSpeaksTheUsersLanguageAndItsExitEndsTheProgram) {
    struct Case {
        const char* locale;
        const char* shownMenu;
        const char* hiddenMenu;
        const char* hideItem;
        const char* exitItem;
    } cases[] = {
        {"fr-FR", "menu \"&Masquer\" - \"&Quitter\"", "menu \"&Afficher\" - \"&Quitter\"", "Masquer",
         "Quitter"},
        {"de-CH", "menu \"&Verbergen\" - \"&Beenden\"", "menu \"&Anzeigen\" - \"&Beenden\"", "Verbergen",
         "Beenden"},
        {"pt-PT", "menu \"&Hide\" - \"&Exit\"", "menu \"&Show\" - \"&Exit\"", "Hide", "Exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the run, because the program is a new process that reads the user's language
        // for itself. Every round uses the same machine, so each setting replaces the one before.
        ASSERT_TRUE(platform::setUserDefaultLCID(*platform::localeNamed(c.locale)));
        // The first right click finds the window shown and hides it, so the second one meets the
        // other menu. There is no close line: the program ends only if the menu's exit item works.
        Outcome outcome =
            run(std::string("tray right\nmenu ") + c.hideItem + "\ntray right\nmenu " + c.exitItem + "\n");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(has(outcome, c.shownMenu));
        EXPECT_TRUE(has(outcome, "hidden"));
        EXPECT_TRUE(has(outcome, c.hiddenMenu));
        EXPECT_EQ(outcome.lines.back(), "result 1");
    }
}

// "Exit" from the icon's menu while the colour settings are open, or the name dialog of their Save
// over them: the program ends at once, and what the dialogs held is not applied. The Enter keys
// after the Exit would have confirmed them.
TEST_F(Arcus12CplProgram, ExitFromTheIconsMenuEndsOpenDialogsAsCancelled) {
    const struct {
        const char* what;
        const char* opening;
    } cases[] = {
        {"the colour settings", "click 80 307\n"},
        {"the name dialog over them", "click 80 307\nclick 60 71\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arcus_test::TempMachine machine;
        // The Misc tab, then the dialogs.
        Outcome outcome =
            run(std::string("click 208 22\n") + c.opening +
                    "tray right\nmenu Exit\nwait 300\nkey Enter\nwait 300\nkey Enter\nwait 300\n",
                machine);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(has(outcome, "hidden"));
        EXPECT_EQ(outcome.lines.back(), "result 1");
        cpl::SettingsStore settings;
        settings.Open(platform::registry::HKEY_CURRENT_USER, cpl::kSettingsPath);
        EXPECT_FALSE(settings.Read("ColBgrd")) << "the colours were applied";
        platform::registry::Key sets = nullptr;
        EXPECT_NE(platform::registry::openKey(platform::registry::HKEY_CURRENT_USER,
                                              "Software\\Veltrona Electronic GmbH\\Vozi Rodido\\User sets",
                                              &sets),
                  platform::registry::kSuccess)
            << "a colour set was saved";
    }
}

TEST_F(Arcus12CplProgram, AClickOnAnOutputsSliderReachesTheDriverForBothSidesOfThePair) {
    auto attached = sim::world::attach(m_machine.machine(), "arcus12", 3);
    ASSERT_FALSE(attached.isError());
    // Below slider 1's thumb: one page down (a fifth of the range 0..63, as the system's slider
    // pages: 12 dB); the pair is linked.
    Outcome outcome = run("click 50 150\nclose\n");
    EXPECT_TRUE(has(outcome, "caption \"ARCUS 12 - Mode3 - 24Bit/48Khz 2 Channel\""));
    EXPECT_TRUE(has(outcome, "page 0 \"Output\""));
    auto views = sim::world::viewDevices(m_machine.machine());
    ASSERT_FALSE(views.isError());
    ASSERT_EQ(views.value().size(), 1u);
    ASSERT_TRUE(views.value()[0].state);
    const sim::PropertyValues& held = views.value()[0].state->properties;
    EXPECT_EQ(held.outputVolume, (std::array<std::uint32_t, 6>{12, 12, 0, 0, 0, 0}));
    EXPECT_EQ(held.panelPresent, 0u) << "the panel said it left";
}

TEST_F(Arcus12CplProgram, ARoutingButtonOnTheMonitorPageReachesTheDriversSlot1) {
    auto attached = sim::world::attach(m_machine.machine(), "arcus12", 3);
    ASSERT_FALSE(attached.isError());
    // The "Monitor Settings" tab, then "Out 3/4".
    Outcome outcome = run("click 100 22\nclick 180 137\nclose\n");
    EXPECT_TRUE(has(outcome, "page 1 \"Monitor Settings\""));
    auto views = sim::world::viewDevices(m_machine.machine());
    ASSERT_FALSE(views.isError());
    ASSERT_EQ(views.value().size(), 1u);
    ASSERT_TRUE(views.value()[0].state);
    EXPECT_EQ(views.value()[0].state->properties.monitorRouting[1], 2u);
}

TEST_F(Arcus12CplProgram, ThePhonoBoxTurnsHardwareMonitoringOffOnlyWhereThePhonoPathRuns) {
    struct Case {
        const char* what;
        const char* os;
        std::vector<const char*> filterSteps;
        std::uint32_t routing;
    } cases[] = {
        {"the phono path runs", "xp", {"install"}, 0},
        {"the RIAA filter removed: silently nothing", "xp", {"install", "remove"}, 2},
        {"no RIAA filter ever", "xp", {}, 2},
        {"Windows 2000: no Phono box to click", "2000", {"install"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arcus_test::TempMachine machine(platform::OsVersion::named(c.os).value());
        for (const char* step : c.filterSteps) {
            auto tool = arcus_test::runProgramLines(
                ARCUS_MACHINE_PROGRAM, {"--machine", machine.folder().string(), "filter", step, "riaa"});
            ASSERT_EQ(tool.status, 0) << step;
        }
        ASSERT_FALSE(sim::world::attach(machine.machine(), "arcus12", 3).isError());
        // The "Monitor Settings" tab, "Out 3/4", then "Phono".
        Outcome outcome = run("click 100 22\nclick 180 137\nclick 397 291\nclose\n", machine);
        EXPECT_EQ(outcome.lines.back(), "result 1");
        auto views = sim::world::viewDevices(machine.machine());
        ASSERT_FALSE(views.isError());
        ASSERT_EQ(views.value().size(), 1u);
        ASSERT_TRUE(views.value()[0].state);
        EXPECT_EQ(views.value()[0].state->properties.monitorRouting[0], c.routing);
        EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    }
}

// In the update mode the program opens on the Update page; a loaded file is programmed into the
// flash, the hidden Verify finds it there, and a mode picked becomes the power-on default.
TEST_F(Arcus12CplProgram, InTheUpdateModeALoadedFileIsProgrammedVerifiedAndTheDefaultModeWritten) {
    auto& machine = m_machine.machine();
    std::filesystem::copy_file(ARCUS_FLASH_MODULE,
                               machine.driveC() / "WINDOWS" / "SYSTEM32" / "DRIVERS" / "kbx3up.sys");
    ASSERT_FALSE(platform::createKernelDriverService("kbx3up", "system32\\drivers\\kbx3up.sys").isError());
    // The interface met in its ASIO mode, then switched as `machine device N --set mode=6` does.
    auto attached = sim::world::attach(machine, "arcus12", 5);
    ASSERT_FALSE(attached.isError());
    ASSERT_FALSE(sim::world::setHook(machine, attached.value().instance, "mode", "6").isError());
    // A generated firmware file cut after the boot loader and 200 bytes of image: 13 blocks.
    const auto whole = sim::makeFirmwareImage({0x0121, u"ARCUS12"}, 0x42);
    const std::vector<std::uint8_t> file(whole.begin(), whole.begin() + 0x800 + 200);
    std::ofstream(machine.driveC() / "fw.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    Outcome outcome = run("command 1002\nfile C:\\fw.bin\nwaitfor 1004 20000\ncommand 1004\n"
                          "waitfor 1004 20000\ncommand 1012\nwait 200\nclose\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(has(outcome, "caption \"ARCUS 12 - Flashupdate\""));
    EXPECT_TRUE(has(outcome, "page 2 \"Update\""));
    EXPECT_TRUE(has(outcome, "pages output=0 monitor=0 phono=0 update=1"));
    EXPECT_TRUE(has(outcome, "list \"EEPROM contents at 1: 200\""));
    for (const char* line : {"list \"File loaded: fw.bin\"", "list \"Firmeware successfully updated\"",
                             "list \" -> Verify ok\"", "progress 100"})
        EXPECT_TRUE(has(outcome, line)) << line;

    auto views = sim::world::viewDevices(machine);
    ASSERT_FALSE(views.isError());
    ASSERT_EQ(views.value().size(), 1u);
    ASSERT_TRUE(views.value()[0].state);
    const sim::DeviceState& held = *views.value()[0].state;
    EXPECT_TRUE(std::equal(file.begin() + 0x800, file.end(), held.flash.begin() + 0x800));
    EXPECT_EQ(held.eeprom[1], 0x0400) << "ASIO, the input kept";
}

// The stereo links come back from the settings after a device arrives, dropping a link made since
// the start: the Output page's link box shows them at once, so that what it shows is what a slider
// acts on and what is saved at exit.
TEST_F(Arcus12CplProgram, StereoLinksReloadedAfterAnArrivalAreWhatThePageShowsAndSaves) {
    cpl::SettingsStore store;
    store.Open(platform::registry::HKEY_CURRENT_USER, cpl::kSettingsPath);
    ASSERT_TRUE(store.Write("Stereogang Out 0", 0));
    auto attached = sim::world::attach(m_machine.machine(), "arcus12", 3);
    ASSERT_FALSE(attached.isError());
    // "Stereo Link" of outputs 1/2 switched on; the device leaves and comes back in mode 4 (its
    // removal disables the link box, its arrival enables it again); two poll ticks later the
    // links are reloaded; then below slider 1's thumb, one page (12 dB) down.
    auto linked = m_machine.folder() / "linked.png";
    auto script = m_machine.folder() / "script.txt";
    std::ofstream(script) << "click 85 311\nscreenshot " << linked.string()
                          << "\nwait 1500\nwaitfor 1033 20000\nwait 2500\nclick 50 150\nclose\n";
    arcus_test::RunningProgram running(
        ARCUS_CPL_PROGRAM, {"--machine", m_machine.folder().string(), "--script", script.string()});
    while (!std::filesystem::exists(linked) && !running.finished())
        platform::sleepMs(20);
    ASSERT_FALSE(sim::world::setHook(m_machine.machine(), attached.value().instance, "mode", "4").isError());
    auto outcome = running.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    auto removed = outcome.out.find("caption \"No Device\"");
    ASSERT_NE(removed, std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("pages output=1 monitor=1 phono=1 update=0", removed), std::string::npos);
    EXPECT_NE(outcome.out.find("result 1"), std::string::npos);

    auto views = sim::world::viewDevices(m_machine.machine());
    ASSERT_FALSE(views.isError());
    ASSERT_EQ(views.value().size(), 1u);
    ASSERT_TRUE(views.value()[0].state);
    EXPECT_EQ(views.value()[0].state->properties.outputVolume,
              (std::array<std::uint32_t, 6>{12, 0, 0, 0, 0, 0}))
        << "the box showed the pair unlinked";
    EXPECT_FALSE(cpl::readStereoLink(store, 0));
}
