// kzgallery run as its own process: scripted input reaches the controls, each notification comes
// out as one line, and the modal result ends the output.

#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Outcome = arcus_test::ProgramLines;

// Each run starts the gallery as a new process on the fixture's machine folder, and the tests
// judge it by its exit status and printed lines alone.
class GalleryProgram : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_machine.folder().string()});
        return arcus_test::runProgramLines(ARCUS_KZGALLERY_PROGRAM, args);
    }

    // Each call overwrites the same script.txt, so a test can have one script in use at a time.
    // The returned path is what --script expects.
    std::string script(const std::string& text) {
        auto path = m_machine.folder() / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(GalleryProgram, ScriptedInputPrintsEachNotification) {
    auto shot = m_machine.folder() / "open.png";
    // The clicks use fixed dialog coordinates, so moving a control in the gallery breaks them. The
    // line starting with # is a script comment and prints nothing. The screenshot sits between the
    // click that opens the list and the one that picks a row, so it is taken with the list open.
    Outcome outcome = run({"--script", script("click 20 20\n"
                                              "click 30 106\n"
                                              "# open the list and take its second row\n"
                                              "click 150 166\n"
                                              "screenshot " +
                                              shot.string() +
                                              "\n"
                                              "click 60 200\n"
                                              "click 325 100\n"
                                              "key Escape\n")});
    // A click on the check box or radio button prints codes 1 and 2 before the specific
    // notification. Selection counts from zero, so the second row is selection=1.
    const std::vector<std::string> expected = {
        "onNotify id=2 code=1",
        "onNotify id=2 code=2",
        "onCheckBoxClicked id=2 checked=1",
        "onNotify id=6 code=1",
        "onNotify id=6 code=2",
        "onRadioClicked id=6",
        "onSelectionChanged id=8 selection=1 text=\"Choice 2\"",
        "onPaneSelected id=26 text=\"Second\"",
        "result 32",
    };
    // The exit status reports that the script ran; the modal result, 32 here, appears only in the
    // output.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.lines, expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

TEST_F(GalleryProgram, CloseEndsWithTheSystemResult) {
    // Closing while the list is open takes the open list down with the dialog.
    Outcome outcome = run({"--script", script("click 150 166\nclose\n")});
    EXPECT_EQ(outcome.status, 0);
    // The exact match also shows that the list closes without reporting a selection.
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"result -1"}));
}

TEST_F(GalleryProgram, ListsEveryControlClass) {
    Outcome outcome = run({"--list-controls"});
    EXPECT_EQ(outcome.status, 0);
    std::string all;
    for (const auto& line : outcome.lines)
        all += line + "\n";
    // The spaces around each name make it match the whole class column, not part of a longer name.
    for (const char* name : {"KzButton", "KzCheckBox", "KzRadioButton", "KzGroupBox", "KzListBox", "KzSlider",
                             "KzStaticText", "KzPicture", "KzTabCtrl", "KzTabPane"})
        EXPECT_NE(all.find(std::string(" ") + name + " "), std::string::npos) << name;
    // One line is checked in full: the id padded to three places, the class, then x, y, width and
    // height.
    EXPECT_NE(all.find("\n  5 KzRadioButton 20 74 130 20\n"), std::string::npos);
}

TEST_F(GalleryProgram, BadScriptIsRefusedBeforeAnythingRuns) {
    // The first command is valid and the second is not, so the script must be checked to its end
    // before the first click is carried out.
    Outcome outcome = run({"--script", script("click 1 2\nkey Sideways\n")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.lines.empty());
}

} // namespace
