#include "setup/recovery.h"

#include "platform/files/files.h"
#include "setup/createfolderoperation.h"
#include "setup/driverlistsoperation.h"
#include "setup/fileoperation.h"
#include "setup/installoperation.h"
#include "setup/packageinfo.h"
#include "setup/registerserveroperation.h"
#include "setup/registryentryoperation.h"

#include <map>

namespace setup {

namespace {

// Undoing shows nothing.
class QuietSink final : public MessageSink {
public:
    void setStatus(const std::string&) override {}
    platform::MessageBoxAnswer showMessage(const std::string&, std::uint32_t) override {
        return platform::MessageBoxAnswer::Ok;
    }
    void endDialog(int) override {}
};

// One operation as the journal tells it: its kind, the records of its last run, and how far that
// run got ("begin" while it was running, then "done", "failed" or "undone").
struct Step {
    std::string kind;
    std::vector<JournalRecord> records;
    std::string state;
};

std::unique_ptr<InstallOperation> rebuild(const Step& step) {
    if (step.kind == "folder")
        return CreateFolderOperation::fromJournal(step.records);
    if (step.kind == "copy" || step.kind == "delete")
        return FileOperation::fromJournal(step.kind == "delete", step.records);
    if (step.kind == "register")
        return RegisterServerOperation::fromJournal(step.records);
    if (step.kind == "registry")
        return RegistryEntryOperation::fromJournal(step.records);
    if (step.kind == "driverlists")
        return DriverListsOperation::fromJournal(step.records);
    return nullptr;
}

// The steps by their place in the list; `committed` when the work was marked final.
std::map<int, Step> stepsOf(const std::vector<JournalRecord>& records, bool& committed) {
    std::map<int, Step> steps;
    committed = false;
    for (const auto& record : records) {
        if (record.verb == "commit")
            committed = true;
        if (record.operation < 0)
            continue;
        Step& step = steps[record.operation];
        if (record.verb == "begin")
            step = {record.get("kind"), {}, "begin"};
        else if (record.verb == "done" || record.verb == "failed" || record.verb == "undone")
            step.state = record.verb;
        else
            step.records.push_back(record);
    }
    return steps;
}

// True when work of the journal was taken back.
bool recover(const std::string& path, const std::string& modulePath) {
    std::vector<JournalRecord> records;
    std::unique_ptr<Journal> journal = Journal::adopt(path, records);
    if (!journal)
        return false; // its program still runs
    bool committed = false;
    std::map<int, Step> steps = stepsOf(records, committed);
    QuietSink sink;
    InstallContext context(sink, FolderWindows, kInstallFolderName, modulePath);
    context.AdoptJournal(std::move(journal));
    for (const auto& [place, step] : steps) {
        std::unique_ptr<InstallOperation> op = step.state == "undone" ? nullptr : rebuild(step);
        if (!op)
            continue;
        op->place = place;
        // One still running when the program was killed is undone as far as it got; one that
        // failed took back its own work, and only its backups are left to remove.
        op->done = step.state != "failed";
        context.Add(std::move(op));
    }
    if (committed)
        return false;
    context.Rollback();
    return true;
}

} // namespace

int RecoverInterruptedSetups(const std::string& modulePath) {
    std::string temp = platform::getTempPath();
    while (!temp.empty() && temp.back() == '\\')
        temp.pop_back();
    int recovered = 0;
    for (const auto& path : journalsIn(temp))
        if (recover(path, modulePath))
            ++recovered;
    return recovered;
}

} // namespace setup
