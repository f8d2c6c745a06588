// Setup killed at each step of its journal in turn, as the end of a task or a power cut ends it:
// the next start of Setup takes back what the killed one had done before anything else, says so,
// and the whole machine is as it was before the killed one started. Only a Setup killed after it
// had marked its work final keeps that work.

#include "platform/messagebox/messagebox.h"
#include "setup/installer.h"
#include "setup/journal.h"
#include "setup/messages.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

using namespace setup;
using namespace setup_test;
namespace fs = std::filesystem;

namespace {

const std::string kEntry = std::string(kUninstallKey) + "\\KelvarinwerkARCUS12";
const std::string kUninstall = "C:\\WINDOWS\\Kelvarinwerk\\Setup.exe /u /iARCUS12 /rKelvarinwerkARCUS12";

// The journal the killed Setup left: its records, and whether the work was marked final.
struct JournalSeen {
    std::vector<JournalRecord> records;
    bool committed() const {
        for (const auto& record : records)
            if (record.verb == "commit")
                return true;
        return false;
    }
};

JournalSeen readJournal() {
    JournalSeen seen;
    for (const auto& entry : fs::directory_iterator(hostPath("C:\\WINDOWS\\TEMP"))) {
        if (entry.path().filename().string().rfind(kJournalPrefix, 0) != 0)
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            JournalRecord record;
            if (decodeRecord(line, record))
                seen.records.push_back(record);
        }
    }
    return seen;
}

// A script that presses the default button, then closes the dialog as soon as it may.
std::string script(const fs::path& folder, const std::string& first) {
    std::string path = (folder / "script.txt").string();
    std::ofstream out(path);
    out << first << "\n";
    for (int i = 0; i < 240; ++i)
        out << "wait 250\nclose\n";
    return path;
}

struct Killed {
    bool paused = false; // false: the program finished before it wrote so many records
    JournalSeen journal;
};

// Runs the command line in the machine, stopping the Setup it starts at its `record`-th journal
// record (or the first with the field `at`), and kills it there.
Killed runAndKill(const fs::path& machine, const std::string& commandLine, const std::string& scriptFile,
                  int record, const std::string& at = {}) {
    setenv("ARCUS12_SETUP_PAUSE_AT", at.empty() ? std::to_string(record).c_str() : at.c_str(), 1);
    arcus_test::RunningProgram program(
        ARCUS_MACHINE_PROGRAM, {"--machine", machine.string(), "run", commandLine, "--script", scriptFile});
    unsetenv("ARCUS12_SETUP_PAUSE_AT");
    Killed killed;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!program.finished() && std::chrono::steady_clock::now() < deadline) {
        killed.journal = readJournal();
        bool there = at.empty()
                         ? killed.journal.records.size() >= static_cast<std::size_t>(record)
                         : !killed.journal.records.empty() && !killed.journal.records.back().get(at).empty();
        if (there) {
            auto owner = std::atoi(killed.journal.records.front().get("owner").c_str());
            EXPECT_GT(owner, 0);
            ::kill(owner, SIGKILL);
            killed.paused = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    arcus_test::ProgramOutcome outcome = program.wait();
    if (killed.paused) {
        EXPECT_EQ(outcome.status, 128 + SIGKILL) << "the machine's program reports the kill";
    }
    return killed;
}

// The next start of Setup, with arguments that end it at once after its recovery.
void startAgain(const fs::path& machine) {
    platform::clearMessageBoxes();
    auto outcome = arcus_test::runProgram(
        ARCUS_MACHINE_PROGRAM, {"--machine", machine.string(), "run", "C:\\Package\\Setup.exe /u"});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
}

// One run of Setup to kill: how a machine is made ready (the package laid out), what is started,
// what each start needs (answers to its questions), the script's first step, and what a Setup that
// finished, or had marked its work final, leaves.
struct KilledRun {
    std::function<void()> prepare;
    std::string commandLine;
    std::function<void()> beforeEachStart;
    std::string firstStep;
    std::function<void()> expectDone;
};

// Kills the run at its first journal record, then at its second, and so on until it finishes;
// returns how many times it was killed. A machine the next start has put back as it was serves
// the next kill too.
int killAtEveryStep(const KilledRun& run) {
    int steps = 0;
    std::optional<arcus_test::TempMachine> machine;
    for (int record = 1;; ++record) {
        SCOPED_TRACE("killed at record " + std::to_string(record));
        if (!machine) {
            machine.emplace(platform::OsVersion{}, true);
            run.prepare();
        }
        std::string drive = driveListing(), registry = registryExport();
        run.beforeEachStart();
        Killed killed =
            runAndKill(machine->folder(), run.commandLine, script(machine->folder(), run.firstStep), record);
        if (!killed.paused) {
            run.expectDone(); // not killed: it finished
            return steps;
        }
        ++steps;
        startAgain(machine->folder());
        EXPECT_TRUE(readJournal().records.empty()) << "the journal is gone";
        if (killed.journal.committed()) {
            EXPECT_TRUE(shownTexts().empty());
            run.expectDone();
            machine.reset();
            continue;
        }
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kMsgRecovered});
        EXPECT_EQ(driveListing(), drive);
        EXPECT_EQ(registryExport(), registry);
    }
}

TEST(Interruption, AnInstallationKilledAtAnyStepIsTakenBackByTheNextStart) {
    KilledRun install{[] { layPackage(); }, std::string(kPackage) + "\\Setup.exe", [] {}, "key Enter",
                      [] {
                          EXPECT_EQ(registryString(kEntry, "UninstallString"), kUninstall);
                          EXPECT_TRUE(exists("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll"));
                      }};
    EXPECT_GT(killAtEveryStep(install), 20) << "every operation was killed in turn";
}

TEST(Interruption, AnUninstallationKilledAtAnyStepIsTakenBackByTheNextStart) {
    KilledRun uninstall{
        [] {
            installThePackage();
            useTheDriver();
        },
        kUninstall, [] { platform::queueMessageBoxAnswer(platform::MessageBoxAnswer::Yes); }, // message 12
        "wait 10", [] { EXPECT_FALSE(exists("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll")); }};
    EXPECT_GT(killAtEveryStep(uninstall), 15) << "every operation was killed in turn";
}

TEST(Interruption, TheNextStartWaitsForTheRegistrationTheKilledSetupHadStarted) {
    arcus_test::TempMachine machine({}, true);
    std::string setup = layPackage();
    // A registration that takes its time before it writes anything.
    fs::copy_file(ARCUS_SLOW_SERVER, hostPath("C:\\Package\\ARCUS12U.dll"),
                  fs::copy_options::overwrite_existing);
    std::string drive = driveListing(), registry = registryExport();
    Killed killed = runAndKill(machine.folder(), setup, script(machine.folder(), "key Enter"), 0, "process");
    ASSERT_TRUE(killed.paused);
    startAgain(machine.folder());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kMsgRecovered});
    std::this_thread::sleep_for(std::chrono::seconds(2)); // longer than the registration takes
    EXPECT_EQ(driveListing(), drive);
    EXPECT_EQ(registryExport(), registry) << "nothing registered after the rollback";
}

} // namespace
