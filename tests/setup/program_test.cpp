// The setup program as a user runs it in a bare machine: Setup.exe from the unpacked package, then
// a restart, the interface streaming through the installed drivers, and the uninstall entry run
// as the system runs it; after the next restart the machine is as it was before.

#include "platform/files/files.h"
#include "platform/files/pendingmoves.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace setup_test;

namespace {

// The last part of the key is the same name that the uninstall command passes after /r.
const std::string kEntry = std::string(setup::kUninstallKey) + "\\KelvarinwerkARCUS12";

// Each step is a process of its own working on the same machine folder. That folder is all they
// share, which is also how the checks here can see the drive, the registry and the message boxes
// the program left.
class Program : public ::testing::Test {
protected:
    // Puts the machine option in front of the command: plug becomes --machine, the folder, plug.
    arcus_test::ProgramOutcome machineProgram(std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", machine.folder().string()});
        return arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, args);
    }
    // A script that presses the default button, then closes the dialog as soon as it may: Exit is
    // ignored while the work goes on.
    std::string script(const std::string& first) {
        // The pair of wait and close is repeated because the script cannot know when the work will
        // end. The stream is closed on return, so the script is complete on disk before the
        // program that reads it starts.
        std::string path = (machine.folder() / "script.txt").string();
        std::ofstream out(path);
        out << first << "\n";
        for (int i = 0; i < 240; ++i)
            out << "wait 250\nclose\n";
        return path;
    }

    arcus_test::TempMachine machine{{}, true};
};

TEST_F(Program, InstallsIntoABareMachineAndTheUninstallEntryRemovesEverything) {
    ASSERT_EQ(machineProgram({"plug"}).status, 0);
    auto devices = machineProgram({"devices"});
    EXPECT_NE(devices.out.find("driver (none)"), std::string::npos) << devices.out;

    std::string setup = layPackage();
    // Taken with the device plugged in and the package unpacked, so both are part of the state the
    // machine must come back to at the end.
    std::string drive = driveListing(), registry = registryExport();
    auto installed = machineProgram({"run", setup, "--script", script("key Enter")});
    ASSERT_EQ(installed.status, 0) << testing::PrintToString(shownTexts());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{setup::kMsgSetupSuccessful});
    std::string uninstall = registryString(kEntry, "UninstallString");
    // Compared in full because this very string is run as a command further down.
    EXPECT_EQ(uninstall, "C:\\WINDOWS\\Kelvarinwerk\\Setup.exe /u /iARCUS12 /rKelvarinwerkARCUS12");
    EXPECT_NE(machineProgram({"devices"}).out.find("driver (none)"), std::string::npos)
        << "until the restart";

    ASSERT_EQ(machineProgram({"reboot"}).status, 0);
    EXPECT_NE(machineProgram({"devices"}).out.find("driver arcus12u"), std::string::npos);
    auto streamed = arcus_test::runProgram(
        ARCUS_ASIOHOST_PROGRAM, {"--machine", machine.folder().string(), "run", "--seconds", "1", "--json"});
    ASSERT_EQ(streamed.status, 0) << streamed.out;
    // Needed for the next check, which would also hold if the field were absent from the output.
    EXPECT_NE(streamed.out.find("\"switches\""), std::string::npos) << streamed.out;
    EXPECT_EQ(streamed.out.find("\"switches\": 0"), std::string::npos) << streamed.out;

    // Old boxes are cleared so that the count below covers only the uninstallation, and the answer
    // is queued beforehand because the program runs on its own and asks while this test waits for
    // it.
    platform::clearMessageBoxes();
    platform::queueMessageBoxAnswer(platform::MessageBoxAnswer::Yes); // message 12
    // The script's first line only waits: unlike the installation, this run needs no key to start.
    auto removed = machineProgram({"run", uninstall, "--script", script("wait 10")});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(shownTexts().size(), 1u) << testing::PrintToString(shownTexts());
    for (const char* gone :
         {"C:\\WINDOWS\\inf\\ARCUS12U.inf", "C:\\WINDOWS\\inf\\ARCUS12U.PNF",
          "C:\\WINDOWS\\System32\\Drivers\\ARCUS12U.sys", "C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll"})
        EXPECT_FALSE(exists(gone)) << gone;
    EXPECT_EQ(registryString(kEntry, "UninstallString"), "");
    EXPECT_EQ(registryString("SOFTWARE\\ASIO\\Arcus 12 USB ASIO", "CLSID"), "");
    platform::registry::Key key = nullptr;
    EXPECT_NE(platform::registry::openKey(platform::registry::HKEY_LOCAL_MACHINE,
                                          "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\"
                                          "{3f1d7a52-8c4b-4e29-9a6d-51c2b07e4a18}",
                                          &key),
              platform::registry::kSuccess);
    EXPECT_NE(machineProgram({"devices"}).out.find("node removed"), std::string::npos);
    auto moves = platform::pendingMoves();
    // The running program cannot delete its own file, so that file and its folder are left for the
    // restart. The order matters, as the folder can go only once the file in it is gone.
    ASSERT_EQ(moves.value().size(), 2u);
    EXPECT_EQ(moves.value()[0].from, "C:\\WINDOWS\\Kelvarinwerk\\Setup.exe");
    EXPECT_EQ(moves.value()[1].from, "C:\\WINDOWS\\Kelvarinwerk");

    ASSERT_EQ(machineProgram({"reboot"}).status, 0);
    EXPECT_FALSE(exists("C:\\WINDOWS\\Kelvarinwerk"));
    devices = machineProgram({"devices"});
    EXPECT_NE(devices.out.find("driver (none)"), std::string::npos) << devices.out;
    EXPECT_EQ(driveListing(), drive);
    EXPECT_EQ(registryExport(), registry) << "the installation, the host's settings and the device's "
                                             "interfaces leave nothing behind";
}

TEST_F(Program, UninstallRequestsThatAreNotCompleteEndWithoutAWindow) {
    std::string setup = layPackage();
    // The first lacks both names and the second lacks the one after /r. The third has all three
    // switches, in capitals and without blanks, followed by /X, and is refused as well.
    for (const char* arguments : {" /u", " /u /iARCUS12", " /U/IARCUS12/RKey/X"}) {
        SCOPED_TRACE(arguments);
        // No script is passed, as there should be no window to steer.
        auto outcome = machineProgram({"run", setup + arguments});
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(shownTexts().empty()) << "not even the question";
    }
}

} // namespace
