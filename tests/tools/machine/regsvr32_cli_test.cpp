/*
 * Checks that a driver library can be registered and unregistered through the program's regsvr32
 * command and through the Regsvr32.exe found on the machine's own drive. The program runs as a
 * child process, while this process looks at the registry and the recorded message boxes to see
 * what it did. A failed registration must therefore show in the exit status, in the registry and,
 * unless silent, in a box.
 */
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::registry;

namespace {

constexpr const char* kDriverKey = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO";

class Regsvr32 : public ::testing::Test {
protected:
    arcus_test::ProgramOutcome regsvr32(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_machine.folder().string(), "regsvr32"});
        return arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, args);
    }

    // Takes the presence of the driver's key as the sign of registration; its values are not
    // looked at.
    bool registered() {
        Key key = nullptr;
        if (openKey(HKEY_LOCAL_MACHINE, kDriverKey, &key) != kSuccess)
            return false;
        closeKey(key);
        return true;
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(Regsvr32, RegistersFromALinuxOrAWindowsPathAndTellsTheUser) {
    ASSERT_EQ(regsvr32({ARCUS_DRIVER_LIBRARY}).status, 0);
    EXPECT_TRUE(registered());
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box repeats the path as it was given, here a Linux one.
    EXPECT_EQ(boxes[0].text, std::string("DllRegisterServer in ") + ARCUS_DRIVER_LIBRARY + " succeeded.");
    EXPECT_EQ(boxes[0].icon, "information");

    auto system32 = m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32";
    std::filesystem::create_directories(system32);
    // Puts the library where the Windows paths below lead. The second of them is all in lower case
    // and must still find this file.
    std::filesystem::copy_file(ARCUS_DRIVER_LIBRARY, system32 / "ARCUS12U.dll");
    ASSERT_EQ(regsvr32({"/u", "/s", "C:\\WINDOWS\\SYSTEM32\\ARCUS12U.dll"}).status, 0);
    EXPECT_FALSE(registered());
    ASSERT_EQ(regsvr32({"/s", "c:\\windows\\system32\\arcus12u.dll"}).status, 0);
    EXPECT_TRUE(registered());
    // Still the one box from the first call, as /s keeps the later two quiet.
    EXPECT_EQ(platform::recordedMessageBoxes().size(), 1u); // silent
}

TEST_F(Regsvr32, FailuresExitNonZeroWithAnErrorBox) {
    const std::vector<std::vector<std::string>> cases = {
        {"C:\\WINDOWS\\SYSTEM32\\absent.dll"}, // no such file
        {(std::filesystem::path(ARCUS_DRIVER_LIBRARY).parent_path() / "libarcus_platform.so")
             .string()}, // no export
        {},              // no path
        {"/x", "a.dll"}, // unknown switch
    };
    for (const auto& args : cases) {
        // Clears the boxes so that the count below belongs to this case alone.
        platform::clearMessageBoxes();
        EXPECT_NE(regsvr32(args).status, 0);
        auto boxes = platform::recordedMessageBoxes();
        // The empty test comes first because args[0] may not be read from an empty list. Usage
        // errors leave no box, while a library that fails to register leaves exactly one.
        bool usage = args.empty() || args[0] == "/x";
        ASSERT_EQ(boxes.size(), usage ? 0u : 1u);
        if (!usage) {
            EXPECT_EQ(boxes[0].icon, "error");
            EXPECT_EQ(boxes[0].caption, "RegSvr32");
        }
    }
    EXPECT_FALSE(registered());
}

TEST_F(Regsvr32, TheMachinesOwnRegsvr32ExeDoesTheSameWhenStartedByItsWindowsPath) {
    // Starts a Windows program through the run command, which takes either one whole command line
    // or the program and its arguments as separate words.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_machine.folder().string(), "run"});
        return arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, args).status;
    };
    const std::string program = "C:\\WINDOWS\\system32\\Regsvr32.exe";
    EXPECT_EQ(run({program + " /s " + ARCUS_DRIVER_LIBRARY}), 0)
        << "one command line, as the installer starts it";
    EXPECT_TRUE(registered());
    EXPECT_EQ(run({program, "/u", "/s", ARCUS_DRIVER_LIBRARY}), 0) << "or word by word";
    EXPECT_FALSE(registered());
    EXPECT_EQ(run({program, "/s", "C:\\none.dll"}), 2) << "its own failure";
    EXPECT_EQ(run({"C:\\WINDOWS\\system32\\missing.exe"}), 2) << "no such program";
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
}

} // namespace
