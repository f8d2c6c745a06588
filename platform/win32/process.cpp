// Programs and processes on Win32 (kernel32, advapi32): starting a program by its command line,
// waiting for it and its exit code, the processes that records name by number and start time,
// and the program's own command line.

#include "platform/process/process.h"
#include "platform/kernel/processidentity.h"
#include "platform/process/commandline.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

#include <vector>

namespace platform {

namespace {

std::uint64_t creationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return std::uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

} // namespace

std::string getCommandLine() {
    return GetCommandLineA();
}

Handle createProcess(const std::string& commandLine) {
    // The system may write into the command line it is given.
    std::vector<char> text(commandLine.begin(), commandLine.end());
    text.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return 0xFFFFFFFF;
    CloseHandle(started.hThread);
    return win32::platformHandle(started.hProcess);
}

std::uint32_t waitForProcess(Handle process, std::uint32_t milliseconds) {
    return WaitForSingleObject(win32::win32Handle(process), milliseconds);
}

bool getExitCodeProcess(Handle process, std::uint32_t* exitCode) {
    DWORD code = 0;
    if (!GetExitCodeProcess(win32::win32Handle(process), &code))
        return false;
    if (exitCode)
        *exitCode = code;
    return true;
}

std::uint32_t getProcessId(Handle process) {
    return GetProcessId(win32::win32Handle(process));
}

bool terminateProcess(Handle process, std::uint32_t exitCode) {
    return TerminateProcess(win32::win32Handle(process), exitCode);
}

ProcessIdentity processWithId(std::uint32_t id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id);
    if (!process)
        return {};
    ProcessIdentity identity{id, creationTime(process)};
    DWORD code = 0;
    bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running ? identity : ProcessIdentity{};
}

bool processAlive(const ProcessIdentity& process) {
    return process.id != 0 && processWithId(process.id) == process;
}

} // namespace platform
