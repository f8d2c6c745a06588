/*
 * Runs Regsvr32 on one DLL and waits for its exit status, as one step of an install list. Do
 * builds the program and DLL paths, and Undo reuses them with the opposite switch. m_ran links the
 * two: it is set only after a successful run, so a step that did nothing is not reversed.
 */
#include "setup/registerserveroperation.h"

#include "platform/kernel/event.h"
#include "platform/process/process.h"
#include "setup/messages.h"

namespace setup {

bool runToSuccess(const std::string& commandLine, std::uint32_t timeoutMs) {
    platform::Handle process = platform::createProcess(commandLine);
    if (process == platform::INVALID_HANDLE_VALUE)
        return false;
    bool ended = platform::waitForProcess(process, timeoutMs) == platform::WAIT_OBJECT_0;
    // STILL_ACTIVE is not 0, so a status that could not be read does not pass as success.
    std::uint32_t status = platform::STILL_ACTIVE;
    platform::getExitCodeProcess(process, &status);
    platform::closeHandle(process);
    return ended && status == 0;
}

RegisterServerOperation::RegisterServerOperation(std::uint32_t kind, std::string dllName, bool unregister)
    : m_kind(kind), m_dllName(std::move(dllName)), m_unregister(unregister) {}

std::string RegisterServerOperation::commandLine(bool unregister) const {
    return m_program + (unregister ? " /u /s " : " /s ") + m_dllPath;
}

bool RegisterServerOperation::Do(InstallContext& context) {
    context.SetStatus(m_unregister ? kStatusUnregister : kStatusRegister);
    m_program = context.folder(FolderSystem) + "\\Regsvr32.exe";
    if (!context.FileExists(m_program)) {
        context.ShowError(formatMessage(kErrNoRegsvr, m_program));
        return false;
    }
    m_dllPath = context.PathOf(m_kind, m_dllName);
    m_ran = false;
    // With the DLL absent m_ran stays false, so Undo does not try to register a file that was not
    // there.
    if (m_unregister && !context.FileExists(m_dllPath))
        return true;
    std::string command = commandLine(m_unregister);
    if (runToSuccess(command, kRegistrationTimeoutMs)) {
        m_ran = true;
        return true;
    }
    context.ShowError(formatMessage(kErrRegister, command));
    return false;
}

void RegisterServerOperation::Undo(InstallContext& /*context*/) {
    if (m_ran)
        runToSuccess(commandLine(!m_unregister), kRegistrationTimeoutMs); // not checked: nothing more to do
    m_ran = false;
}

} // namespace setup
