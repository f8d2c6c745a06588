// Arcus12Cpl run as its own process, as the user meets it: one instance per machine, the window
// it opens with, the notification-area menu in the user's language, and its Exit ending the
// program as closing the window does.

#include "cpl/devicelink.h"
#include "platform/nls/locale.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Outcome = arcus_test::ProgramLines;

class Arcus12CplProgram : public ::testing::Test {
protected:
    Outcome run(const std::string& scriptText, const arcus_test::TempMachine& machine) {
        auto path = machine.folder() / "script.txt";
        std::ofstream(path) << scriptText;
        return arcus_test::runProgramLines(
            ARCUS_CPL_PROGRAM, {"--machine", machine.folder().string(), "--script", path.string()});
    }
    Outcome run(const std::string& scriptText) { return run(scriptText, m_machine); }

    static bool has(const Outcome& outcome, const std::string& line) {
        return std::find(outcome.lines.begin(), outcome.lines.end(), line) != outcome.lines.end();
    }

    arcus_test::TempMachine m_machine;
};

} // namespace

TEST_F(Arcus12CplProgram, WithoutADeviceItOpensOnTheMiscPageAndEndsWhenClosed) {
    Outcome outcome = run("close\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(has(outcome, "caption \"ARCUS 12 - No device\""));
    EXPECT_TRUE(has(outcome, "page 1 \"Misc\""));
    EXPECT_TRUE(has(outcome, "pages output=0 monitor=0 phono=0 update=0"));
    EXPECT_EQ(outcome.lines.back(), "result 1");
}

TEST_F(Arcus12CplProgram, ASecondStartInTheSameMachineEndsWithoutAWindow) {
    // This test holds the machine's instance name, as a running control panel would.
    cpl::DeviceLink running;
    ASSERT_TRUE(running.IsFirstInstance());
    Outcome second = run("close\n");
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.lines.empty()) << second.lines.front();
    arcus_test::TempMachine other;
    Outcome elsewhere = run("close\n", other);
    EXPECT_TRUE(has(elsewhere, "shown")) << "another machine runs its own";
}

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
        ASSERT_TRUE(platform::setUserDefaultLCID(*platform::localeNamed(c.locale)));
        Outcome outcome =
            run(std::string("tray right\nmenu ") + c.hideItem + "\ntray right\nmenu " + c.exitItem + "\n");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(has(outcome, c.shownMenu));
        EXPECT_TRUE(has(outcome, "hidden"));
        EXPECT_TRUE(has(outcome, c.hiddenMenu));
        EXPECT_EQ(outcome.lines.back(), "result 1");
    }
}
