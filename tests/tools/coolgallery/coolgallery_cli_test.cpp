// coolgallery run as its own process: scripted input reaches the skinned controls through the
// window system's input path, each action comes out as one line, the colour settings dialog can be driven to
// a new colour set, and bad command lines are refused before anything runs.

#include "platform/messagebox/messagebox.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using Outcome = arcus_test::ProgramLines;

class CoolGallery : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_machine.folder().string()});
        return arcus_test::runProgramLines(ARCUS_COOLGALLERY_PROGRAM, args);
    }

    std::string script(const std::string& text) {
        auto path = m_machine.folder() / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    // Centres of the controls (by id) and tabs (by text) as --list-controls reports them:
    // "ID CLASS X Y W H" and "tab INDEX \"TEXT\" X Y W H".
    std::map<std::string, std::pair<int, int>> places() {
        std::map<std::string, std::pair<int, int>> centres;
        for (const auto& line : run({"--list-controls"}).lines) {
            std::istringstream words(line);
            std::string key, second;
            int x = 0, y = 0, w = 0, h = 0;
            if (!(words >> key >> second))
                continue;
            if (key == "tab")
                words >> key;
            if (!(words >> x >> y >> w >> h))
                continue;
            if (key.size() > 1 && key.front() == '"')
                key = key.substr(1, key.size() - 2);
            centres[key] = {x + w / 2, y + h / 2};
        }
        return centres;
    }

    static std::string at(const std::pair<int, int>& p) {
        return std::to_string(p.first) + " " + std::to_string(p.second);
    }

    static std::vector<std::string> without(const std::vector<std::string>& lines,
                                            const std::string& prefix) {
        std::vector<std::string> kept;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) != 0)
                kept.push_back(line);
        return kept;
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(CoolGallery, ListsEveryControlClassAndTheTabs) {
    auto place = places();
    Outcome outcome = run({"--list-controls"});
    EXPECT_EQ(outcome.status, 0);
    std::string all;
    for (const auto& line : outcome.lines)
        all += line + "\n";
    for (const char* name :
         {"CCoolPropertyPage", "CCoolTabCtrl", "CCoolButton", "CCoolStatic", "CCoolSliderCtrl",
          "CCoolProgressCtrl", "CCoolListCtrl", "CCoolStatusBarCtrl", "CCoolEdit", "CCoolComboBox"})
        EXPECT_NE(all.find(std::string(" ") + name + " "), std::string::npos) << name;
    for (const char* key : {"Buttons", "Levels", "Texts", "101", "200", "1048"})
        EXPECT_TRUE(place.contains(key)) << key;
}

TEST_F(CoolGallery, ScriptedInputReachesTheControls) {
    auto place = places();
    auto shot = m_machine.folder() / "levels.png";
    Outcome outcome = run({"--colors", "Hot Metal", "--script",
                           script("click " + at(place["101"]) + "\nclick " + at(place["103"]) + "\nclick " +
                                  at(place["Levels"]) + "\ndblclick " + at(place["200"]) + "\nscreenshot " +
                                  shot.string() + "\nkey Escape\n")});
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> actions = without(without(outcome.lines, "hint "), "scroll ");
    const std::vector<std::string> expected = {
        "clicked id=101 checked=0",
        "command id=103 code=0x201",
        "command id=103 code=0x202",
        "clicked id=103 checked=0",
        "page index=1",
        "result 0",
    };
    EXPECT_EQ(actions, expected);
    // The double-click's first press may page the slider; the double-click itself ends at 32.
    auto scrolls = outcome.lines;
    std::erase_if(scrolls, [](const std::string& line) { return line.rfind("scroll ", 0) != 0; });
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back(), "scroll id=200 position=32");
    // The mouse made each control hot on its way: the notify button announces its id.
    EXPECT_NE(std::find(outcome.lines.begin(), outcome.lines.end(), "hint id=103 text=\"\""),
              outcome.lines.end());
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

TEST_F(CoolGallery, TheColourDialogReturnsTheChosenSet) {
    auto place = places();
    auto shot = m_machine.folder() / "dialog.png";
    // Down three times in the sorted list: "- Random -", "- Windows -", "Black/White"; Enter is OK.
    Outcome outcome = run({"--script", script("click " + at(place["1048"]) +
                                              "\nkey Down\nkey Down\nkey Down\n"
                                              "screenshot " +
                                              shot.string() + "\nkey Enter\nclose\n")});
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> actions = without(outcome.lines, "hint ");
    const std::vector<std::string> expected = {
        "color dialog result=1",
        "colors 0x383838 0xFFFFFF 0x404040 0xAAAAAA 0x666666 mode 8",
        "result 0",
    };
    EXPECT_EQ(actions, expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

TEST_F(CoolGallery, BadCommandLinesAreRefusedBeforeAnythingRuns) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--colors", "Purple"},
                                          {"--colors", "0x1", "0x2", "0x3", "0x4", "0x1000000", "9"},
                                          {"--script", script("click 1 2\nkey Sideways\n")},
                                          {"--bogus"}}) {
        Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 2) << args[0] << " " << args[1 % args.size()];
        EXPECT_TRUE(outcome.lines.empty());
    }
}

} // namespace
