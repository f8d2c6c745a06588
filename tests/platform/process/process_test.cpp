/*
 * Starts a small helper program on a temporary machine and checks command lines, start errors,
 * exit codes and file sharing between processes. The fixture copies the helper onto drive C, run()
 * starts it and waits for its exit code, and recorded() reads back the command line the helper
 * wrote. Tests without the fixture check how command lines are split and quoted, and how shutdown
 * requests depend on the Windows version and on a privilege.
 */
#include "platform/process/process.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/files.h"
#include "platform/kernel/event.h"
#include "platform/process/commandline.h"
#include "platform/process/shutdown.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The helper as a program on the machine's drive, in a folder with blanks in its name.
        fs::path folder = machine.folder() / "drive_c" / "Program Files" / "Helper Dir";
        // The copy needs its target folder to exist, and copy_file throws if it fails, which fails
        // the test before any program is started.
        fs::create_directories(folder);
        fs::copy_file(ARCUS_PROCESS_HELPER, folder / "helper.exe");
    }
    // Runs the command line to its end; the exit code, or -1 when it did not start.
    int run(const std::string& commandLine) {
        Handle process = createProcess(commandLine);
        if (process == INVALID_HANDLE_VALUE)
            return -1;
        // Waits at most 30 seconds, so a helper that hangs fails the test. The exit code is final
        // only once the process has ended.
        EXPECT_EQ(waitForProcess(process, 30000), WAIT_OBJECT_0);
        // Starts as the code of a process still running, so a failed query cannot pass for exit
        // code 0.
        std::uint32_t code = STILL_ACTIVE;
        EXPECT_TRUE(getExitCodeProcess(process, &code));
        closeHandle(process);
        return static_cast<int>(code);
    }
    std::string recorded() {
        std::ifstream in(machine.folder() / "drive_c" / "recorded.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    arcus_test::TempMachine machine;
};

TEST(CommandLine, SplitsAsTheSystemsRuntimeDoes) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Backslashes count as escapes only before a quote. In the third line a\\b keeps both, \"
    // inside quotes gives a plain quote, and the two before "f g" become one and let the quote
    // open, so e\f g is a single word. A blank line gives no words, and a missing end quote runs
    // to the end of the line.
    const Case cases[] = {
        {"C:\\a\\Setup.exe /u /iARCUS12 /rKelvarinwerkARCUS12",
         {"C:\\a\\Setup.exe", "/u", "/iARCUS12", "/rKelvarinwerkARCUS12"}},
        {"\"C:\\Program Files\\x.exe\" \"a b\"  c\t d", {"C:\\Program Files\\x.exe", "a b", "c", "d"}},
        {"x a\\\\b \"c\\\"d\" e\\\\\"f g\" h\\", {"x", "a\\\\b", "c\"d", "e\\f g", "h\\"}},
        {"  ", {}},
        {"\"unclosed path", {"unclosed path"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
    for (const std::string argument :
         {"plain", "", "with blank", "quote\"inside", "trailing\\", "a\\\"b\\\\"}) {
        // The x takes the program's place, so the argument must come back as the second word. An
        // empty argument has to be quoted to remain a word at all.
        auto words = splitCommandLine("x " + quoteArgument(argument));
        ASSERT_EQ(words.size(), 2u) << argument;
        EXPECT_EQ(words[1], argument);
    }
}

TEST_F(ProcessTest, AProgramGetsItsCommandLineExactlyWhicheverWayItIsNamed) {
    const std::string helper = "C:\\Program Files\\Helper Dir\\helper";
    const std::string lines[] = {
        "\"" + helper + ".exe\" record C:\\recorded.txt",
        helper + ".exe record C:\\recorded.txt  /u  /i ARCUS12", // unquoted path with blanks, word by word
        helper + " record C:\\recorded.txt",                     // ".exe" added
        "c:\\PROGRAM FILES\\helper dir\\HELPER.EXE record C:\\recorded.txt",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), 0);
        // Compares the whole line, double blanks and missing ".exe" included, so the line must
        // reach the program as typed. The helper rewrites the file on each run, so it holds only
        // the latest line.
        EXPECT_EQ(recorded(), line);
    }
}

TEST_F(ProcessTest, StartResultsAndExitCodesAreTheSystems) {
    std::ofstream(machine.folder() / "drive_c" / "data.exe") << "not a program";
    struct Case {
        std::string line;
        std::uint32_t error;
    };
    // A missing file in an existing folder and a missing folder give different errors, and a file
    // that exists but is no program gives a third.
    const Case cases[] = {
        {"C:\\Program Files\\Helper Dir\\missing.exe", ERROR_FILE_NOT_FOUND},
        {"C:\\No Folder\\helper.exe", ERROR_PATH_NOT_FOUND},
        {"C:\\data.exe", ERROR_BAD_EXE_FORMAT},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Clears the error left by the case before, so the value checked below comes from this
        // call.
        setLastError(0);
        EXPECT_EQ(createProcess(c.line), INVALID_HANDLE_VALUE);
        EXPECT_EQ(lastError(), c.error);
    }
    EXPECT_EQ(run("\"C:\\Program Files\\Helper Dir\\helper.exe\" exit 7"), 7);
    EXPECT_EQ(waitForProcess(0x1234, 0), WAIT_FAILED);
}

TEST_F(ProcessTest, ShareModesHoldAcrossPrograms) {
    std::ofstream(machine.folder() / "drive_c" / "held.txt") << "held";
    Handle held = createFile("C:\\held.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string helper = "\"C:\\Program Files\\Helper Dir\\helper.exe\" open C:\\held.txt ";
    // The open handle shares reading only, so a writer is refused. The helper returns the error as
    // its exit code, and 32 passes unchanged through its mask of 0x7F.
    EXPECT_EQ(run(helper + std::to_string(GENERIC_WRITE) + " 0"), int(ERROR_SHARING_VIOLATION));
    // Share mode 1 is FILE_SHARE_READ: the newcomer must also allow the reading that the open
    // handle already does.
    EXPECT_EQ(run(helper + std::to_string(GENERIC_READ) + " 1"), 0);
    closeHandle(held);
    EXPECT_EQ(run(helper + std::to_string(GENERIC_WRITE) + " 0"), 0);
}

TEST(Shutdown, RequestsNeedThePrivilegeOnTheNtFamilyAndAreRecorded) {
    struct Case {
        const char* os;
        bool enablePrivilege;
        bool viaInitiate;    // else ExitWindowsEx
        std::uint32_t error; // ERROR_SUCCESS: accepted
    };
    const Case cases[] = {
        {"xp", false, true, ERROR_PRIVILEGE_NOT_HELD},
        {"xp", false, false, ERROR_PRIVILEGE_NOT_HELD},
        {"2000", true, true, ERROR_SUCCESS},
        {"nt4", true, false, ERROR_SUCCESS},
        {"98", false, true, ERROR_CALL_NOT_IMPLEMENTED},
        {"95", false, false, ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.viaInitiate ? " initiate" : " exit"));
        // A new machine for each case, so that no privilege or pending shutdown carries over from
        // the one before.
        arcus_test::TempMachine machine(OsVersion::named(c.os).value());
        Handle token = 0;
        Luid privilege;
        bool tokens = openProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
        // Platform id 2 is the NT family. Windows 95 and 98 have no process tokens, so opening one
        // must fail there and the privilege step is skipped.
        EXPECT_EQ(tokens, machine.machine().osVersion().platformId == 2);
        if (tokens) {
            ASSERT_TRUE(lookupPrivilegeValue("seshutdownprivilege", &privilege));
            // With attributes of 0 the privilege stays disabled, which is how the two "xp" cases
            // come to be refused.
            ASSERT_TRUE(adjustTokenPrivilege(token, privilege, c.enablePrivilege ? SE_PRIVILEGE_ENABLED : 0));
            closeHandle(token);
        }
        setLastError(ERROR_SUCCESS);
        bool accepted =
            c.viaInitiate ? initiateSystemShutdown("", "", 0, false, true) : exitWindowsEx(EWX_REBOOT, 0);
        EXPECT_EQ(accepted, c.error == ERROR_SUCCESS);
        EXPECT_EQ(lastError(), c.error);
        // A refused request must leave nothing pending. Both ways of asking request a restart
        // here, so an accepted one is recorded as Restart.
        EXPECT_EQ(pendingShutdown(machine.machine()).value(),
                  accepted ? ShutdownRequest::Restart : ShutdownRequest::None);
    }
    Luid unknown;
    arcus_test::TempMachine machine;
    // Real Windows knows this privilege, but the lookup here does not and must say so through the
    // last error.
    EXPECT_FALSE(lookupPrivilegeValue("SeDebugPrivilege", &unknown));
    EXPECT_EQ(lastError(), ERROR_NO_SUCH_PRIVILEGE);
}

} // namespace
