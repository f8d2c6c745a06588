// A failure at each operation of the installation and of the uninstallation: afterwards the whole
// machine is exactly as before, every file of drive C: with its content and attributes and the
// whole registry, and the message is the operation's own.

#include "platform/com/module.h"
#include "platform/files/copyfault.h"
#include "platform/files/files.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "setup/uninstaller.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

using namespace setup;
using namespace setup_test;

namespace {

const std::string kInstall = "C:\\WINDOWS\\Kelvarinwerk\\";

// The first two texts label the printed row, and the install test also compares operation to leave
// out a case, so changing that text there changes what is run. The message is the one the failing
// operation itself must show.
struct Failure {
    std::string operation;
    std::string how;
    std::function<void()> prepare; // after the dialog's start, before the list runs
    std::string message;
};

// Holds a file open as another program would, for as long as the case runs.
platform::Handle g_held = platform::INVALID_HANDLE_VALUE;
// Global, like the handle above, because a prepare function returns nothing and what it opened
// must last until release().
platform::Module g_loaded = nullptr;

// Others may still read the file but not write to it. The assertion leaves only this helper, not
// the test that called it.
void hold(const std::string& path) {
    g_held = platform::createFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                  platform::OPEN_EXISTING, 0);
    ASSERT_NE(g_held, platform::INVALID_HANDLE_VALUE) << path;
}

// Resets both after letting go, so it can be called after any case, including those that held
// nothing, and nothing carries over to the next machine.
void release() {
    if (g_held != platform::INVALID_HANDLE_VALUE)
        platform::closeHandle(g_held);
    g_held = platform::INVALID_HANDLE_VALUE;
    if (g_loaded)
        platform::freeLibrary(g_loaded);
    g_loaded = nullptr;
}

// A file an earlier installation left, in its folder.
void leftOver(const std::string& path) {
    // The result is ignored, since the folder may be there already. An existing file keeps its
    // content, so on an installed machine the obstacle is the real file and not a substitute.
    platform::createDirectory(path.substr(0, path.find_last_of('\\')));
    if (!exists(path))
        writeFile(path, "left by an earlier installation");
}

void readOnly(const std::string& path) {
    // The file must exist before an attribute can be set on it.
    leftOver(path);
    ASSERT_TRUE(platform::setFileAttributes(path, platform::FILE_ATTRIBUTE_READONLY));
}

std::string inUse(const std::string& path) {
    return "The file " + path + " is currently used by another application.";
}
std::string writeProtected(const std::string& path) {
    return "The file " + path + " is write protected.";
}

// The four ways a copy fails, for the copy of `name` from the package into `target`.
std::vector<Failure> copyFailures(const std::string& name, const std::string& target) {
    // The functions below run long after this one has returned, so they capture copies of the
    // strings and not references.
    std::string source = std::string(kPackage) + "\\" + name;
    return {
        {"copy " + name, "source missing", [=] { platform::deleteFile(source); },
         "The file " + source + " does not exist."},
        {"copy " + name, "target read-only", [=] { readOnly(target); }, writeProtected(target)},
        {"copy " + name, "target in use",
         [=] {
             // Has to come first, because hold() opens only a file that exists.
             leftOver(target);
             hold(target);
         },
         inUse(target)},
        {"copy " + name, "copy failing midway",
         [=] {
             // Gives the broken copy something to overwrite, so the rollback must bring back old
             // content and not merely delete a partial file.
             leftOver(target);
             platform::injectCopyFault(target, 3);
         },
         "Error while copying " + source + " to " + target + "."},
    };
}

const std::string kRegsvr = "C:\\WINDOWS\\system32\\Regsvr32.exe";
// Built from the constant above it, so it must stay below: constants within a file are initialised
// from top to bottom.
const std::string kNoRegsvr = "The Register-Server application " + kRegsvr +
                              " was not found.\n\nThis Application is a part of Windows.";

// Prints one row of a table for each case, even when its checks failed, with NO in capitals so
// that it stands out.
void printRow(const char* start, const char* list, const Failure& f, bool identical) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", start, list, f.operation.c_str(), f.how.c_str(),
                identical ? "yes" : "NO", f.message.c_str());
}

// The machines an installation starts from: a bare one, and one where the package is installed
// already and hosts have used the driver, so that its settings are there.
struct Start {
    const char* name;
    bool installed;
};
const Start kStarts[] = {{"bare", false}, {"installed and used", true}};

// The order matters: the driver has to be installed before a host can use it and leave settings.
void installAndUse() {
    installThePackage();
    useTheDriver();
}

TEST(Reliability, AFailureAtAnyInstallOperationLeavesTheMachineAsItWas) {
    std::vector<Failure> failures = {
        {"create the folder", "cannot create",
         [] { writeFile("C:\\WINDOWS\\Kelvarinwerk", "a file in the way"); },
         "Cannot create the folder C:\\WINDOWS\\Kelvarinwerk. Please check your write permissions in the "
         "parent "
         "directory and run Setup again."},
    };
    for (auto& f : copyFailures("ARCUS12U.inf", "C:\\WINDOWS\\inf\\ARCUS12U.inf"))
        failures.push_back(f);
    for (auto& f : copyFailures("ARCUS12U.sys", "C:\\WINDOWS\\System32\\Drivers\\ARCUS12U.sys"))
        failures.push_back(f);
    for (auto& f : copyFailures("ARCUS12U.dll", kInstall + "ARCUS12U.dll"))
        failures.push_back(f);
    const std::string registerFailed =
        "Registering Server\n" + kRegsvr + " /s " + kInstall + "ARCUS12U.dll\nfailed.";
    failures.push_back({"register ARCUS12U.dll", "no registration program",
                        [] { platform::deleteFile(kRegsvr); }, kNoRegsvr});
    // Damages the package's copy after the dialog has started. The installation still copies it
    // into place without complaint, and only the registration fails.
    failures.push_back({"register ARCUS12U.dll", "registration failing",
                        [] { writeFile("C:\\Package\\ARCUS12U.dll", "a damaged library"); }, registerFailed});
    // The library enters itself in the registry and then reports failure. The rollback must
    // therefore also remove what a failed operation left behind. The copy is made with host paths,
    // so the target is translated first.
    failures.push_back({"register ARCUS12U.dll", "failure reported after registering",
                        [] {
                            std::filesystem::copy_file(ARCUS_HALF_SERVER,
                                                       hostPath("C:\\Package\\ARCUS12U.dll"),
                                                       std::filesystem::copy_options::overwrite_existing);
                        },
                        registerFailed});
    for (auto& f : copyFailures("Setup.exe", kInstall + "Setup.exe"))
        failures.push_back(f);

    // Each case gets a new machine. The table has 1 + 4 * 4 + 3 = 20 failures; the bare machine
    // runs all of them and the installed one leaves out the folder, which makes 39 runs.
    for (const Start& start : kStarts) {
        for (const auto& f : failures) {
            if (start.installed && f.operation == "create the folder")
                continue; // the folder is there
            SCOPED_TRACE(std::string(start.name) + ": " + f.operation + ": " + f.how);
            arcus_test::TempMachine machine({}, true);
            if (start.installed)
                installAndUse();
            // Drops whatever the first installation showed, so that only the boxes of the failing
            // one are compared.
            platform::clearMessageBoxes();
            RecordingSink sink;
            std::string drive, registry;
            {
                Installer installer(sink, layPackage());
                ASSERT_TRUE(installer.Initialise());
                // After Initialise, so that the dialog starts on an intact machine, and before
                // both snapshots, so that the obstacle counts as part of the state to be restored.
                f.prepare();
                drive = driveListing();
                registry = registryExport();
                installer.DoInstall();
                release();
                EXPECT_FALSE(installer.finished());
            } // the dialog is discarded, and with it the backups
            // The operation's own message comes first and the general one for the whole
            // installation after it. A failed uninstallation, below, shows only the first.
            EXPECT_EQ(shownTexts(), (std::vector<std::string>{f.message, kMsgSetupError}));
            EXPECT_EQ(sink.results, std::vector<int>{-1});
            // Kept in variables so that the checks and the printed row judge the same snapshots.
            std::string driveAfter = driveListing(), registryAfter = registryExport();
            EXPECT_EQ(driveAfter, drive);
            EXPECT_EQ(registryAfter, registry);
            printRow(start.name, "install", f, driveAfter == drive && registryAfter == registry);
        }
    }
}

TEST(Reliability, AFailureAtAnyUninstallOperationLeavesTheMachineAsItWas) {
    const std::string inf = "C:\\WINDOWS\\inf\\";
    std::vector<Failure> failures;
    // The inner functions copy the path, which is only a reference here and is gone when the cases
    // run.
    auto bothWays = [&](const std::string& operation, const std::string& path) {
        failures.push_back({operation, "read-only", [=] { readOnly(path); }, writeProtected(path)});
        failures.push_back({operation, "in use",
                            [=] {
                                leftOver(path);
                                hold(path);
                            },
                            inUse(path)});
    };
    bothWays("delete ARCUS12U.sys", "C:\\WINDOWS\\System32\\Drivers\\ARCUS12U.sys");
    bothWays("delete ARCUS12U.inf", inf + "ARCUS12U.inf");
    // The obstacles make the file themselves if the installation did not leave one, so such a case
    // does not pass by finding nothing to delete.
    bothWays("delete ARCUS12U.pnf", inf + "ARCUS12U.pnf");
    bothWays("delete Other\\KelvarinwerkARCUS12U.inf", inf + "Other\\KelvarinwerkARCUS12U.inf");
    // Nothing in the name oem3.inf points to the package; the only link to it is the text written
    // into the file.
    failures.push_back({"delete an oem copy", "read-only",
                        [=] {
                            writeFile(inf + "oem3.inf", "; from ARCUS12U.inf");
                            readOnly(inf + "oem3.inf");
                        },
                        writeProtected(inf + "oem3.inf")});
    failures.push_back({"unregister ARCUS12U.dll", "no registration program",
                        [] { platform::deleteFile(kRegsvr); }, kNoRegsvr});
    // Here the installed copy is damaged, since that is the one being unregistered. The message
    // begins as it does for registering, and only /u in the command tells the two apart.
    failures.push_back({"unregister ARCUS12U.dll", "unregistration failing",
                        [] { writeFile(kInstall + "ARCUS12U.dll", "a damaged library"); },
                        "Registering Server\n" + kRegsvr + " /u /s " + kInstall + "ARCUS12U.dll\nfailed."});
    failures.push_back({"delete ARCUS12U.dll", "read-only", [] { readOnly(kInstall + "ARCUS12U.dll"); },
                        writeProtected(kInstall + "ARCUS12U.dll")});
    // A loaded library counts as a file in use. The module is kept in the global so that release()
    // can unload it after the run.
    failures.push_back({"delete ARCUS12U.dll", "loaded by a host",
                        [] {
                            auto module = platform::loadLibrary(kInstall + "ARCUS12U.dll");
                            ASSERT_FALSE(module.isError());
                            g_loaded = module.value();
                        },
                        inUse(kInstall + "ARCUS12U.dll")});

    // Every case starts from a machine that is installed and used, so the settings the hosts left
    // must survive the failure too.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.operation + ": " + f.how);
        arcus_test::TempMachine machine({}, true);
        installAndUse();
        platform::createDirectory("C:\\WINDOWS\\inf\\Other");
        f.prepare();
        platform::clearMessageBoxes();
        std::string drive = driveListing(), registry = registryExport();
        RecordingSink sink;
        {
            Uninstaller uninstaller(sink, kInstall + "Setup.exe");
            uninstaller.DoUninstall();
            EXPECT_FALSE(uninstaller.finished());
        }
        // Comes after the uninstaller is gone, so the file is still held while the deletions are
        // undone and the backups cleared away.
        release();
        EXPECT_EQ(shownTexts(), std::vector<std::string>{f.message});
        std::string driveAfter = driveListing(), registryAfter = registryExport();
        EXPECT_EQ(driveAfter, drive);
        EXPECT_EQ(registryAfter, registry);
        printRow("installed and used", "uninstall", f, driveAfter == drive && registryAfter == registry);
    }
}

} // namespace
