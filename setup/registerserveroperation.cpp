#include "setup/registerserveroperation.h"

#include "platform/kernel/event.h"
#include "platform/process/process.h"
#include "setup/messages.h"

#include <chrono>
#include <thread>

namespace setup {

namespace {

// Where the registration of an in-process server and of an ASIO driver is kept.
const std::vector<std::string> kRegistrationTrees = {"SOFTWARE\\Classes\\CLSID", "SOFTWARE\\ASIO"};

std::string identityText(const platform::ProcessIdentity& process) {
    return std::to_string(process.id) + ":" + std::to_string(process.started);
}

platform::ProcessIdentity identityOf(const std::string& text) {
    platform::ProcessIdentity process;
    auto colon = text.find(':');
    if (colon == std::string::npos)
        return process;
    process.id = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    process.started = std::strtoull(text.c_str() + colon + 1, nullptr, 10);
    return process;
}

// Waits for another program's process to end, at most the registration's time.
void waitForEnd(const platform::ProcessIdentity& process) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRegistrationTimeoutMs);
    while (platform::processAlive(process) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

RegisterServerOperation::RegisterServerOperation(std::uint32_t kind, std::string dllName, bool unregister)
    : m_kind(kind), m_dllName(std::move(dllName)), m_unregister(unregister) {}

std::unique_ptr<RegisterServerOperation>
RegisterServerOperation::fromJournal(const std::vector<JournalRecord>& records) {
    auto op = std::make_unique<RegisterServerOperation>(FolderNone, "", false);
    op->m_before = RegistrySnapshot::fromRecords(records);
    for (const auto& record : records) {
        if (record.verb == "changed") {
            op->m_changedKnown = true;
            for (const auto& key : record.getAll("key"))
                op->m_changed.insert(key);
        } else if (std::string process = record.get("process"); !process.empty()) {
            op->m_process = identityOf(process);
        }
    }
    return op;
}

std::string RegisterServerOperation::commandLine() const {
    return m_program + (m_unregister ? " /u /s " : " /s ") + m_dllPath;
}

bool RegisterServerOperation::runProgram(InstallContext& context, const std::string& command) {
    platform::Handle process = platform::createProcess(command);
    if (process == platform::INVALID_HANDLE_VALUE)
        return false;
    m_process = platform::processWithId(platform::getProcessId(process));
    context.Note({"note", -1, {{"process", identityText(m_process)}}});
    bool ended = platform::waitForProcess(process, kRegistrationTimeoutMs) == platform::WAIT_OBJECT_0;
    if (!ended) {
        // A program still at work could change the registry after it has been put back.
        platform::terminateProcess(process, 1);
        platform::waitForProcess(process, platform::INFINITE);
    }
    std::uint32_t status = platform::STILL_ACTIVE;
    platform::getExitCodeProcess(process, &status);
    platform::closeHandle(process);
    return ended && status == 0;
}

bool RegisterServerOperation::Do(InstallContext& context) {
    context.SetStatus(m_unregister ? kStatusUnregister : kStatusRegister);
    m_program = context.folder(FolderSystem) + "\\Regsvr32.exe";
    if (!context.FileExists(m_program)) {
        context.ShowError(formatMessage(kErrNoRegsvr, m_program));
        return false;
    }
    m_dllPath = context.PathOf(m_kind, m_dllName);
    forget();
    if (m_unregister && !context.FileExists(m_dllPath))
        return true;
    m_before = RegistrySnapshot::take(kRegistrationTrees);
    for (const auto& record : m_before.records(-1)) {
        if (!context.Note(record)) {
            forget();
            return false;
        }
    }
    std::string command = commandLine();
    if (runProgram(context, command)) {
        m_changed = m_before.differences(RegistrySnapshot::take(kRegistrationTrees));
        m_changedKnown = true;
        JournalRecord changed{"changed", -1, {}};
        for (const auto& key : m_changed)
            changed.add("key", key);
        context.Note(changed);
        return true;
    }
    m_before.restore(); // whatever the program did before it failed
    forget();
    context.ShowError(formatMessage(kErrRegister, command));
    return false;
}

void RegisterServerOperation::Undo(InstallContext& /*context*/) {
    waitForEnd(m_process); // after a kill, the program may still be at work
    if (!m_before.empty())
        m_before.restore(m_changedKnown ? &m_changed : nullptr);
    forget();
}

void RegisterServerOperation::forget() {
    m_before = {};
    m_changed.clear();
    m_changedKnown = false;
    m_process = {};
}

} // namespace setup
