// The control gallery run as its own process, driven by scripts as a user would drive it: the
// colour chooser and the file dialog answered, a property sheet whose page refuses to be left, the
// popup menu, and the notification-area icon clicked from the script and through the machine.

#include "platform/devices/deviceio.h"
#include "platform/files/files.h"
#include "platform/kernel/handle.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using arcus_test::ProgramLines;

// Runs the gallery in a separate process against a machine folder that belongs to one test, and
// compares the lines it prints. The script is a file in that same folder, passed with --script.
// Most tests use run(), which returns once the gallery has ended. The last test keeps the gallery
// running instead, so that the machine program can reach its icon through the shared folder.
class ControlGallery : public ::testing::Test {
protected:
    std::vector<std::string> args(const std::string& scriptText) {
        auto path = m_machine.folder() / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before a process opens it. A second call in one test replaces the first script.
        std::ofstream(path) << scriptText;
        return {"--machine", m_machine.folder().string(), "--script", path.string()};
    }

    ProgramLines run(const std::string& scriptText) {
        return arcus_test::runProgramLines(ARCUS_CONTROLGALLERY_PROGRAM, args(scriptText));
    }

    // The lines the gallery printed about its dialogs, leaving out the controls' own traffic.
    static std::vector<std::string> answers(const ProgramLines& outcome) {
        std::vector<std::string> kept;
        // rfind with position 0 can match only at the start of the line, so "command 402" is
        // dropped while "page cancel" stays.
        for (const std::string& line : outcome.lines)
            if (line.rfind("command", 0) != 0 && line.rfind("notify", 0) != 0)
                kept.push_back(line);
        return kept;
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(ControlGallery, TheColourChooserAndTheFileDialogAreAnsweredFromTheScript) {
    // The folder and file must exist before the gallery starts, because the script walks the file
    // dialog into them.
    ASSERT_TRUE(platform::createDirectory("C:\\Firmware"));
    platform::Handle file = platform::createFile("C:\\Firmware\\update.bin", platform::GENERIC_WRITE, 0,
                                                 platform::CREATE_ALWAYS, 0);
    ASSERT_NE(file, platform::INVALID_HANDLE_VALUE);
    platform::closeHandle(file);
    // Each dialog is opened twice, once to be answered and once to be cancelled. In the file
    // dialog the first Enter goes into the typed folder and the second accepts "update", which
    // comes back as update.bin. A bare "file" line cancels the second one, which leaves the last
    // Escape to close the gallery itself with "result 2".
    ProgramLines outcome = run("command 402\n"
                               "color 10 20 30\n"
                               "command 402\n"
                               "key Escape\n"
                               "command 403\n"
                               "text C:\\Firmware\n"
                               "key Enter\n"
                               "text update\n"
                               "key Enter\n"
                               "command 403\n"
                               "file\n"
                               "key Escape\n");
    EXPECT_EQ(answers(outcome),
              (std::vector<std::string>{"colour 10 20 30", "colour cancelled",
                                        "file C:\\Firmware\\update.bin", "file cancelled", "result 2"}));
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(ControlGallery, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
    // The first 501 makes the page refuse, so Ctrl+Tab stays on page 1; the second 501 lifts that
    // and the same key reaches page 2. One Escape then cancels the sheet and the other closes the
    // gallery.
    ProgramLines outcome = run("command 401\n"
                               "command 501\n"
                               "key Tab ctrl\n"
                               "command 501\n"
                               "key Tab ctrl\n"
                               "key Escape\n"
                               "key Escape\n");
    EXPECT_EQ(answers(outcome),
              (std::vector<std::string>{"page 1 active", "page 1 leave refused", "page 1 leave allowed",
                                        "page 2 active", "page cancel", "sheet result 0", "result 2"}));
}

TEST_F(ControlGallery, ThePopupMenuAndTheIconsMenuAreChosenFromTheScript) {
    // Menu items are picked by their text, ampersand included, and reported by id: "Checked item"
    // gives 602 and "E&xit" 603. Choosing 603 does not end the gallery, so the script still needs
    // its Escape.
    ProgramLines outcome = run("command 404\n"
                               "menu Checked item\n"
                               "tray right\n"
                               "menu E&xit\n"
                               "key Escape\n");
    EXPECT_EQ(answers(outcome),
              (std::vector<std::string>{"menu 602", "tray 1 right", "tray 1 other", "menu 603", "result 2"}));
}

TEST_F(ControlGallery, TheMachineListsTheIconAndClicksIt) {
    // The wait keeps the gallery, and with it the icon, alive while the machine program lists and
    // clicks it.
    arcus_test::RunningProgram gallery(ARCUS_CONTROLGALLERY_PROGRAM, args("wait 3000\nclose\n"));
    std::string listed;
    // The gallery starts alongside the test, so the icon may not be there at first. The listing is
    // repeated up to 100 times, 20 ms apart, until the title shows up.
    for (int tries = 0; tries < 100 && listed.find("Control gallery") == std::string::npos; ++tries) {
        listed =
            arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, {"--machine", m_machine.folder().string(), "tray"})
                .out;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(listed.find("id 1  icon 128  \"Control gallery\""), std::string::npos) << listed;
    auto click = arcus_test::runProgram(ARCUS_MACHINE_PROGRAM,
                                        {"--machine", m_machine.folder().string(), "tray", "click", "left"});
    EXPECT_EQ(click.status, 0) << click.err;
    // Returns after the script's close has ended the gallery, so the listing below is taken with
    // the program gone.
    arcus_test::ProgramOutcome ended = gallery.wait();
    EXPECT_NE(ended.out.find("tray 1 left\n"), std::string::npos) << ended.out;
    // The icon goes with its program.
    auto after =
        arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, {"--machine", m_machine.folder().string(), "tray"});
    EXPECT_EQ(after.out, "");
    auto missing = arcus_test::runProgram(
        ARCUS_MACHINE_PROGRAM, {"--machine", m_machine.folder().string(), "tray", "click", "left"});
    // With no icon left, the same click that returned 0 above now fails with 2.
    EXPECT_EQ(missing.status, 2);
}

} // namespace
