/*
 * Drives lists of install operations on a temporary machine and compares the drive, the registry,
 * the message boxes and the reported statuses with what is expected. Operations are handed to a
 * context, which owns them; Run carries them out in order and stops at the first failure, and
 * Rollback undoes in reverse those that succeeded. Run does not roll back by itself, so tests call
 * Rollback explicitly. Discarding the context without a rollback makes the changes final and
 * clears the backups and the journal out of the temporary folder.
 */
#include "platform/files/copyfault.h"
#include "platform/files/files.h"
#include "platform/messagebox/messagebox.h"
#include "setup/createfolderoperation.h"
#include "setup/fileoperation.h"
#include "setup/installoperation.h"
#include "setup/registerserveroperation.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace setup;
using namespace setup_test;

namespace {

// An operation that logs what is done to it and succeeds as told.
class LoggedOperation final : public InstallOperation {
public:
    // The log is kept by reference and even the destructor writes to it, so it must outlive
    // whatever owns the operation.
    LoggedOperation(std::string name, std::vector<std::string>& log, bool succeeds = true)
        : name(std::move(name)), succeeds(succeeds), m_log(log) {}
    ~LoggedOperation() override { m_log.push_back("destroy " + name); }
    bool Do(InstallContext&) override {
        m_log.push_back("do " + name);
        return succeeds;
    }
    void Undo(InstallContext&) override { m_log.push_back("undo " + name); }

    std::string name;
    bool succeeds;

private:
    std::vector<std::string>& m_log;
};

// The order of the members matters: the machine has to exist before the package is laid on its
// drive, and the context takes the sink and the module path. Destruction runs the other way, so
// the context is gone before the sink and the machine.
class OperationList : public ::testing::Test {
protected:
    // Directory iteration has no fixed order, so callers use only the number of names or whether
    // there are none.
    std::vector<std::string> temporaryFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(hostPath("C:\\WINDOWS\\TEMP")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    arcus_test::TempMachine machine;
    std::string module = layPackage();
    RecordingSink sink;
    // Optional so that a test can discard the list with reset() and look at the machine
    // afterwards. The blanks around the name are deliberate input: the install folder expected
    // below has none.
    std::optional<InstallContext> context{std::in_place, sink, FolderWindows, " Kelvarinwerk ", module};
};

TEST_F(OperationList, FoldersOfEveryKind) {
    // FolderNone and the kind 1 put no folder in front, so the name comes back as it was given.
    // The install folder is the base folder joined with the trimmed name.
    const std::pair<std::uint32_t, const char*> kinds[] = {
        {FolderNone, "x.dll"},
        {1, "x.dll"},
        {FolderWindows, "C:\\WINDOWS\\x.dll"},
        {FolderSystem, "C:\\WINDOWS\\system32\\x.dll"},
        {FolderSource, "C:\\Package\\x.dll"},
        {FolderInstall, "C:\\WINDOWS\\Kelvarinwerk\\x.dll"},
        {FolderInf, "C:\\WINDOWS\\inf\\x.dll"},
        {FolderDrivers, "C:\\WINDOWS\\System32\\Drivers\\x.dll"},
    };
    for (const auto& [kind, path] : kinds)
        EXPECT_EQ(context->PathOf(kind, "x.dll"), path) << kind;
    EXPECT_EQ(context->programName(), "Setup");
}

TEST_F(OperationList, TheThirdFailingUndoesTheSecondThenTheFirstAndASecondRunGoesOn) {
    std::vector<std::string> log;
    // The raw pointer stays usable after the context takes ownership, until reset() destroys the
    // operation. It lets the test change the outcome between runs.
    auto* third = new LoggedOperation("3", log, false);
    // A null operation is refused and takes no place in the list, as the log below shows only the
    // four real ones.
    EXPECT_FALSE(context->Add(nullptr));
    for (InstallOperation* op : {static_cast<InstallOperation*>(new LoggedOperation("1", log)),
                                 static_cast<InstallOperation*>(new LoggedOperation("2", log)),
                                 static_cast<InstallOperation*>(third),
                                 static_cast<InstallOperation*>(new LoggedOperation("4", log))})
        EXPECT_TRUE(context->Add(std::unique_ptr<InstallOperation>(op)));
    EXPECT_FALSE(context->Run());
    third->succeeds = true;
    // Operations 1 and 2 are still done from the first run, so this one starts at 3, which now
    // succeeds, and goes on to 4.
    EXPECT_TRUE(context->Run()) << "a second run takes up what had not succeeded";
    third->succeeds = false;
    // What counts is that 3 succeeded when it ran, not what the flag says now, so all four are
    // undone. With nothing left done, the next run begins again at 1 and stops at 3, and the
    // rollback after it has only 2 and 1 to undo.
    context->Rollback();
    EXPECT_FALSE(context->Run());
    context->Rollback();
    // The context is a fixture member and would outlive the local log, so it has to go here. It
    // also brings the destroy entries into the log before the comparison; they come in list order,
    // not reversed.
    context.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"do 1", "do 2", "do 3",                     // stops at 3
                                             "do 3", "do 4",                             // the rest only
                                             "undo 4", "undo 3", "undo 2", "undo 1",     // all, last first
                                             "do 1", "do 2", "do 3", "undo 2", "undo 1", // 3 is not undone
                                             "destroy 1", "destroy 2", "destroy 3", "destroy 4"}));
}

TEST_F(OperationList, CopiesAndDeletionsAreUndoneAndTheirBackupsGoWithTheList) {
    writeFile("C:\\WINDOWS\\old.txt", "old");
    writeFile("C:\\WINDOWS\\doomed.txt", "doomed");
    // Four arguments make a copy from one place to another; two make a deletion. This copy and the
    // next each replace a file that is already there, so both need a backup.
    context->Add(std::make_unique<FileOperation>(FolderSource, "ARCUS12U.inf", FolderInf, "ARCUS12U.inf"));
    context->Add(std::make_unique<FileOperation>(FolderSource, "ARCUS12U.sys", FolderWindows, "old.txt"));
    context->Add(std::make_unique<FileOperation>(FolderWindows, "doomed.txt"));
    // Deleting a file that does not exist counts as success. It still reports its status but
    // leaves no backup, so it adds nothing to the five temporary files counted below.
    context->Add(std::make_unique<FileOperation>(FolderWindows, "never-there.txt"));
    context->Add(std::make_unique<FileOperation>(FolderNone, "C:\\Package\\ARCUS12U.dll"));
    // Taken with the list filled but not yet run. No journal shows in it, as the comparison after
    // reset() confirms, so filling a list leaves no trace on the drive.
    std::string before = driveListing();
    ASSERT_TRUE(context->Run());
    EXPECT_EQ(readFile("C:\\WINDOWS\\inf\\ARCUS12U.inf"), readFile("C:\\Package\\ARCUS12U.inf"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\old.txt"), readFile("C:\\Package\\ARCUS12U.sys"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\doomed.txt"));
    EXPECT_FALSE(exists("C:\\Package\\ARCUS12U.dll")) << "a full path names exactly that file";
    EXPECT_EQ(temporaryFiles().size(), 5u)
        << "the machine's INF and old.txt, replaced, and the two deleted files "
           "wait in the temporary folder, with the journal that names them";
    // One status for each operation, in list order. The name appears as it was passed to the
    // operation, so only the last one shows a full path.
    EXPECT_EQ(sink.statuses, (std::vector<std::string>{
                                 "Copy file ARCUS12U.inf", "Copy file ARCUS12U.sys", "Delete file doomed.txt",
                                 "Delete file never-there.txt", "Delete file C:\\Package\\ARCUS12U.dll"}));
    context->Rollback();
    std::string rolledBack = driveListing();
    auto journalLine = rolledBack.find("WINDOWS/TEMP/~kj");
    ASSERT_NE(journalLine, std::string::npos) << "the journal lives with the list";
    // Cuts out the journal's whole line with its line end, as the rest must equal the earlier
    // listing. With the line starting at 100 and its end at 140, the length is 140 + 1 - 100 = 41.
    EXPECT_EQ(rolledBack.erase(journalLine, rolledBack.find('\n', journalLine) + 1 - journalLine), before);
    // Everything is undone by now, so discarding the list takes away the journal and must change
    // nothing else.
    context.reset();
    EXPECT_EQ(driveListing(), before) << "nothing was left to remove";
}

TEST_F(OperationList, ACompletedRunIsMadeFinalWhenTheListIsDiscarded) {
    writeFile("C:\\WINDOWS\\old.txt", "old");
    context->Add(std::make_unique<FileOperation>(FolderSource, "ARCUS12U.inf", FolderWindows, "old.txt"));
    context->Add(std::make_unique<FileOperation>(FolderSource, "ARCUS12U.sys"));
    ASSERT_TRUE(context->Run());
    // No Rollback before this, in contrast to the test above: a successful Run can still be undone
    // up to this point, and discarding the list gives that up by removing the backups and the
    // journal.
    context.reset();
    EXPECT_EQ(readFile("C:\\WINDOWS\\old.txt"), readFile("C:\\Package\\ARCUS12U.inf"));
    EXPECT_FALSE(exists("C:\\Package\\ARCUS12U.sys"));
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(OperationList, FileFailuresNameTheFileAndChangeNothing) {
    struct Case {
        const char* what;
        // A factory, because a unique_ptr cannot be copied out of a constant table and each list
        // needs to own an operation of its own.
        std::function<std::unique_ptr<InstallOperation>()> make;
        std::function<void()> prepare;
        std::string message;
    };
    platform::Handle held = platform::INVALID_HANDLE_VALUE;
    // Sharing only reading means that others can still read the file, so it can be listed, but
    // cannot write to it while the handle is open.
    auto hold = [&](const char* path) {
        held = platform::createFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                    platform::OPEN_EXISTING, 0);
    };
    // A missing source needs no preparation. The others either put an obstacle on t.txt, which
    // must exist by then, or arrange for the copy onto it to break off, so that the old content
    // has to be restored.
    const Case cases[] = {
        {"source missing",
         [] { return std::make_unique<FileOperation>(FolderSource, "none.inf", FolderInf, "x.inf"); }, [] {},
         "The file C:\\Package\\none.inf does not exist."},
        {"target read-only",
         [] { return std::make_unique<FileOperation>(FolderSource, "ARCUS12U.inf", FolderWindows, "t.txt"); },
         [] { platform::setFileAttributes("C:\\WINDOWS\\t.txt", platform::FILE_ATTRIBUTE_READONLY); },
         "The file C:\\WINDOWS\\t.txt is write protected."},
        {"target in use",
         [] { return std::make_unique<FileOperation>(FolderSource, "ARCUS12U.inf", FolderWindows, "t.txt"); },
         [&] { hold("C:\\WINDOWS\\t.txt"); },
         "The file C:\\WINDOWS\\t.txt is currently used by another application."},
        {"copy failing midway",
         [] { return std::make_unique<FileOperation>(FolderSource, "ARCUS12U.dll", FolderWindows, "t.txt"); },
         [] { platform::injectCopyFault("C:\\WINDOWS\\t.txt", 1000); },
         "Error while copying C:\\Package\\ARCUS12U.dll to C:\\WINDOWS\\t.txt."},
        {"deletion of a read-only file",
         [] { return std::make_unique<FileOperation>(FolderWindows, "t.txt"); },
         [] { platform::setFileAttributes("C:\\WINDOWS\\t.txt", platform::FILE_ATTRIBUTE_READONLY); },
         "The file C:\\WINDOWS\\t.txt is write protected."},
        {"deletion of a file in use", [] { return std::make_unique<FileOperation>(FolderWindows, "t.txt"); },
         [&] { hold("C:\\WINDOWS\\t.txt"); },
         "The file C:\\WINDOWS\\t.txt is currently used by another application."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh before prepare, which sets an attribute on this file or opens it. The
        // listing is taken after prepare, so the obstacle itself belongs to the expected state.
        writeFile("C:\\WINDOWS\\t.txt", "the old file");
        c.prepare();
        std::string before = driveListing();
        platform::clearMessageBoxes();
        sink.pausedWhileShown.clear();
        {
            // A list of its own for each case, in a block, so that it is discarded, journal and
            // all, before the drive is compared.
            InstallContext list(sink, FolderWindows, "Kelvarinwerk", module);
            list.Add(c.make());
            EXPECT_FALSE(list.Run());
            list.Rollback();
        }
        EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message});
        auto boxes = platform::recordedMessageBoxes();
        // Stops the test here if there is no box, since the lines below read the first element.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Arcus 12 USB Setup");
        EXPECT_EQ(boxes[0].icon, "warning");
        EXPECT_EQ(sink.pausedWhileShown, std::vector<bool>{true})
            << "the animation stops while the box is open";
        EXPECT_FALSE(sink.paused.load()) << "and goes on afterwards";
        if (held != platform::INVALID_HANDLE_VALUE)
            platform::closeHandle(held);
        held = platform::INVALID_HANDLE_VALUE;
        EXPECT_EQ(driveListing(), before);
        // Lifted only after the comparison, as the expected listing was taken with the file
        // read-only. The next case writes the same file again.
        platform::setFileAttributes("C:\\WINDOWS\\t.txt", platform::FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(OperationList, FoldersAreCreatedAndRemovedOnlyByWhoeverMadeThem) {
    // The last flag is true only for a folder that was there before the list ran: undoing may take
    // away what the operation made itself, but not what it found.
    struct Case {
        const char* name;
        bool mayExist;
        bool succeeds;
        bool existsAfterRollback;
        std::string message;
    };
    platform::createDirectory("C:\\WINDOWS\\There");
    // The same existing folder is a success or a failure depending on mayExist. The last case
    // fails although mayExist is set, because the parent is missing and only the last folder of
    // the path is created.
    const Case cases[] = {
        {"New", false, true, false, ""},
        {"There", true, true, true, ""},
        {"There", false, false, true, "The folder C:\\WINDOWS\\There already exist."},
        {"Missing\\Sub", true, false, false,
         "Cannot create the folder C:\\WINDOWS\\Missing\\Sub. Please check your write permissions in the "
         "parent "
         "directory and run Setup again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearMessageBoxes();
        InstallContext list(sink, FolderWindows, "Kelvarinwerk", module);
        list.Add(std::make_unique<CreateFolderOperation>(FolderWindows, c.name, c.mayExist));
        EXPECT_EQ(list.Run(), c.succeeds);
        // Right after Run a folder exists if it was just made or was there already: New gives true
        // or false, There refused gives false or true, and Missing\Sub gives false for both.
        EXPECT_EQ(exists(std::string("C:\\WINDOWS\\") + c.name), c.succeeds || c.existsAfterRollback);
        list.Rollback();
        EXPECT_EQ(exists(std::string("C:\\WINDOWS\\") + c.name), c.existsAfterRollback);
        EXPECT_EQ(shownTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(OperationList, RegistrationRunsTheSystemsProgramAndItsUndoPutsTheRegistryBack) {
    const std::string asioKey = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO";
    std::string registry = registryExport();
    context->Add(std::make_unique<RegisterServerOperation>(FolderSource, "ARCUS12U.dll", false));
    ASSERT_TRUE(context->Run()) << testing::PrintToString(shownTexts());
    EXPECT_EQ(registryString(asioKey, "Description"), "Arcus 12 USB ASIO");
    context->Rollback();
    EXPECT_EQ(registryString(asioKey, "Description"), "");
    EXPECT_EQ(registryExport(), registry) << "the keys it made above the entries go too";
    // Only one entry after a run and a rollback: undoing reports no status.
    EXPECT_EQ(sink.statuses, std::vector<std::string>{"Register DLL"});

    // Registering again deletes the driver's settings, and unregistering deletes everything: the
    // undo of either gives back the registration and the settings there were.
    ASSERT_TRUE(context->Run());
    // The settings have to exist first, or finding Resolution empty after each run would show
    // nothing.
    useTheDriver();
    registry = registryExport();
    // Each round ends with a rollback to the same export, so the second starts from the same
    // registry as the first.
    for (bool unregister : {false, true}) {
        InstallContext again(sink, FolderWindows, "Kelvarinwerk", module);
        again.Add(std::make_unique<RegisterServerOperation>(FolderSource, "ARCUS12U.dll", unregister));
        ASSERT_TRUE(again.Run());
        EXPECT_EQ(registryString(kDriverSettings, "Resolution"), "") << unregister;
        again.Rollback();
        EXPECT_EQ(registryExport(), registry) << unregister;
    }

    // Not rolled back, so the driver stays unregistered from here on.
    InstallContext unregistering(sink, FolderWindows, "Kelvarinwerk", module);
    unregistering.Add(std::make_unique<RegisterServerOperation>(FolderSource, "ARCUS12U.dll", true));
    EXPECT_TRUE(unregistering.Run());
    EXPECT_EQ(sink.statuses.back(), "Unregister DLL");

    // A library that cannot be loaded: the program runs and fails, and that is reported.
    writeFile("C:\\Package\\broken.dll", "not a library");
    // The file exists but cannot be loaded, so the failure comes from the program's result and not
    // from a check made beforehand.
    InstallContext broken(sink, FolderWindows, "Kelvarinwerk", module);
    broken.Add(std::make_unique<RegisterServerOperation>(FolderSource, "broken.dll", false));
    EXPECT_FALSE(broken.Run());
    // Without the program.
    platform::deleteFile("C:\\WINDOWS\\system32\\Regsvr32.exe");
    InstallContext missing(sink, FolderWindows, "Kelvarinwerk", module);
    missing.Add(std::make_unique<RegisterServerOperation>(FolderSource, "ARCUS12U.dll", false));
    EXPECT_FALSE(missing.Run());
    // The boxes were not cleared at any point, so this also shows that the successful runs above
    // opened none. The two failures appear in the order in which they ran.
    EXPECT_EQ(
        shownTexts(),
        (std::vector<std::string>{
            "Registering Server\nC:\\WINDOWS\\system32\\Regsvr32.exe /s C:\\Package\\broken.dll\nfailed.",
            "The Register-Server application C:\\WINDOWS\\system32\\Regsvr32.exe was not found.\n\nThis "
            "Application is a part of Windows."}));
}

} // namespace
