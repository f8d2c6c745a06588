/*
 * Checks how Setup's command line is split and read. Three functions are covered, each with plain
 * strings: argumentsOf cuts off the program's name, takeScriptOption lifts the script option out
 * of the rest, and parseCommandLine turns what is left into a mode, an identity and a key name. No
 * machine is needed, so tables of cases do the work.
 */
#include "setup/commandline.h"

#include <gtest/gtest.h>

using namespace setup;

namespace {

TEST(CommandLine, WhichDialogOpens) {
    struct Case {
        std::string arguments;
        StartMode mode;
        const char* identity;
        const char* keyName;
    };
    // "/u" needs a non-empty /i and /r and no unknown option beside it, else the mode is Quit;
    // without "/u" an unknown option does no harm. Blanks vanish even inside values, so "/ i ARCUS
    // 12" gives ARCUS12.
    const Case cases[] = {
        {"", StartMode::Setup, "", ""},
        {"   ", StartMode::Setup, "", ""},
        {"/iARCUS12", StartMode::Setup, "ARCUS12", ""},
        {"/x/y", StartMode::Setup, "", ""},
        {"/u /iARCUS12 /rKelvarinwerkARCUS12", StartMode::Uninstall, "ARCUS12", "KelvarinwerkARCUS12"},
        {"/u/iARCUS12/rKelvarinwerkARCUS12", StartMode::Uninstall, "ARCUS12", "KelvarinwerkARCUS12"},
        {" / U / i ARCUS 12 / r Kelvarinwerk ARCUS12 ", StartMode::Uninstall, "ARCUS12",
         "KelvarinwerkARCUS12"},
        {"/Uninstall /IARCUS12 /RKey", StartMode::Uninstall, "ARCUS12", "Key"},
        {"//u///iARCUS12//rKey//", StartMode::Uninstall, "ARCUS12", "Key"},
        {"/u", StartMode::Quit, "", ""},
        {"/u /iARCUS12", StartMode::Quit, "ARCUS12", ""},
        {"/u /i /rKey", StartMode::Quit, "", "Key"},
        {"/u /iARCUS12 /rKey /x", StartMode::Quit, "ARCUS12", "Key"},
        {"/u /iARCUS12 /r" + std::string(kMaxCommandLine, 'k'), StartMode::Quit, "", ""},
        {"/a/b/c/d/e/f/g/h/i/j/k", StartMode::Quit, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        SetupCommand command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.identity, c.identity);
        EXPECT_EQ(command.keyName, c.keyName);
    }
}

TEST(CommandLine, TheArgumentsFollowTheProgramsName) {
    EXPECT_EQ(argumentsOf("C:\\WINDOWS\\Kelvarinwerk\\Setup.exe /u /iARCUS12"), " /u /iARCUS12");
    EXPECT_EQ(argumentsOf("\"C:\\Program Files\\Setup.exe\" /u"), " /u");
    EXPECT_EQ(argumentsOf("Setup.exe"), "");
    EXPECT_EQ(argumentsOf(""), "");
}

TEST(CommandLine, TheScriptOptionIsTakenOutOfTheArguments) {
    struct Case {
        std::string arguments, rest, file;
    };
    const Case cases[] = {
        {" /u /iARCUS12 /rKey --script /tmp/u.txt", " /u /iARCUS12 /rKey ", "/tmp/u.txt"},
        {" --script \"/tmp/a b.txt\" /x", "  /x", "/tmp/a b.txt"},
        {" /x--script y", " /x--script y", ""},
        {" --script", " --script", ""},
        {" /u", " /u", ""},
    };
    for (const auto& c : cases) {
        // takeScriptOption edits its argument in place, so each case works on a copy. The blanks
        // on both sides of the option stay, which is why the quoted case leaves two before "/x".
        std::string arguments = c.arguments;
        EXPECT_EQ(takeScriptOption(arguments), c.file) << c.arguments;
        EXPECT_EQ(arguments, c.rest) << c.arguments;
    }
}

} // namespace
