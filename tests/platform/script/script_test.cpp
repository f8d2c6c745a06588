// The galleries' script language: what is read, and every kind of line that is refused with its
// line number.

#include "platform/script/script.h"

#include <gtest/gtest.h>

using platform::script::parseScript;
using platform::script::ScriptStep;

namespace {

TEST(Script, ReadsCommandsSkippingBlanksAndComments) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(
        parseScript("# setup\n\nclick 10 -4\n  key Tab shift ctrl\nchar x\nwait 0\nclose\n", steps, error));
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].command, "click");
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(platform::script::argumentNumber(steps[0], 1), -4);
    EXPECT_EQ(steps[1].arguments, (std::vector<std::string>{"Tab", "shift", "ctrl"}));
    EXPECT_EQ(steps[4].command, "close");
}

TEST(Script, RefusesBadLinesNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"dblclick 1", "line 2: dblclick needs X and Y"},
        {"move 1 y", "line 2: move needs X and Y"},
        {"key Sideways", "line 2: key needs one of Left Right"},
        {"key Left meta", "line 2: unknown modifier \"meta\""},
        {"char ab", "line 2: char needs one character"},
        {"wait -5", "line 2: wait needs milliseconds"},
        {"screenshot", "line 2: screenshot needs a file name"},
        {"close now", "line 2: close takes nothing"},
        {"jump 1 2", "line 2: unknown command \"jump\""},
    };
    for (const auto& [line, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(std::string("click 1 1\n") + line + "\nclose\n", steps, error)) << line;
        // rfind from position 0 matches only at the start, so this is a prefix test. An error may
        // go on after the expected words, as a list of key names can.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

} // namespace

TEST(Script, ExtraCommandsAreCheckedByTheirOwnChecksAndUnknownOtherwise) {
    using platform::script::CommandCheck;
    // A check returns an empty string to accept a step, or the complaint, which the parser puts
    // after "line N: ".
    const CommandCheck extra[] = {{"tray", [](const ScriptStep& s) {
                                       return s.arguments.size() == 1 ? std::string() : "tray needs a side";
                                   }}};
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseScript("tray right\nclose\n", steps, error, extra));
    EXPECT_EQ(steps.at(0).arguments, std::vector<std::string>{"right"});
    steps.clear();
    EXPECT_FALSE(parseScript("tray\n", steps, error, extra));
    EXPECT_EQ(error, "line 1: tray needs a side");
    // The same line is refused once the list is left out, so extra commands hold only for the call
    // that is given them.
    EXPECT_FALSE(parseScript("tray right\n", steps, error));
    EXPECT_EQ(error, "line 1: unknown command \"tray\"");
}
