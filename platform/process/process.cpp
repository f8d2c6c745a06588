#include "platform/process/process.h"

#include "platform/base/lasterror.h"
#include "platform/base/libraryfolder.h"
#include "platform/base/winerror.h"
#include "platform/kernel/event.h"
#include "platform/machine/machine.h"
#include "platform/process/commandline.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

class ProcessObject final : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}
    ~ProcessObject() override {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        // Nobody waits any more; reap the program whenever it ends so that it leaves no zombie.
        std::thread([pid = m_pid] {
            // The thread works on its own copy of the pid because the object is gone by then. A
            // wait interrupted by a signal is repeated, or the child would stay uncollected.
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }

    // Whether the program has ended; collects its status once.
    bool ended() {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return true;
        int status = 0;
        // WNOHANG makes this a poll: 0 means the child still runs. A failed call counts as ended,
        // so that a waiter does not loop for ever.
        pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == 0)
            return false;
        m_ended = true;
        // A program that exits with 3 gives 3, one killed by signal 9 gives 128 + 9 = 137, and a
        // failed wait gives 1.
        m_exitCode = result < 0            ? 1
                     : WIFEXITED(status)   ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                     : WIFSIGNALED(status) ? 128u + static_cast<std::uint32_t>(WTERMSIG(status))
                                           : 1;
        return true;
    }

    std::uint32_t exitCode() {
        std::lock_guard lock(m_mutex);
        return m_ended ? m_exitCode : STILL_ACTIVE;
    }

    pid_t pid() const { return m_pid; }

    // Only while the program has not been collected, so that the number is still its own.
    bool kill() {
        std::lock_guard lock(m_mutex);
        return !m_ended && ::kill(m_pid, SIGKILL) == 0;
    }

private:
    std::mutex m_mutex;
    const pid_t m_pid;
    bool m_ended = false;
    std::uint32_t m_exitCode = STILL_ACTIVE;
};

Handle failStart(std::uint32_t error) {
    setLastError(error);
    return INVALID_HANDLE_VALUE;
}

bool isRegularFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Program {
    fs::path file;
    std::string rest; // the command line after the program's path
};

// Tries `name` and, without an extension, `name`.exe.
std::optional<fs::path> findProgram(Machine& machine, const std::string& name) {
    std::vector<std::string> candidates{name};
    // Only the part after the last separator decides: C:\v1.2\tool has no dot there, so
    // C:\v1.2\tool.exe is tried too. Without a separator npos + 1 wraps to 0 and the whole name is
    // examined.
    if (name.substr(name.find_last_of("\\/") + 1).find('.') == std::string::npos)
        candidates.push_back(name + ".exe");
    for (const auto& candidate : candidates) {
        auto mapped = machine.hostPath(candidate);
        if (!mapped.isError() && isRegularFile(mapped.value()))
            return mapped.releaseValue();
    }
    return std::nullopt;
}

// The program named at the front of the command line; ERROR_* in `error` when there is none.
std::optional<Program> locate(Machine& machine, const std::string& commandLine, std::uint32_t& error) {
    std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) {
        error = ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    std::string last; // the longest candidate tried, for the error
    if (commandLine[start] == '"') {
        // Without a closing quote the name runs to the end of the line and no arguments are left.
        std::size_t close = commandLine.find('"', start + 1);
        std::string name =
            commandLine.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        last = name;
        if (auto file = findProgram(machine, name))
            return Program{*file, close == std::string::npos ? "" : commandLine.substr(close + 1)};
    } else {
        // "C:\Program Files\x.exe /s": C:\Program, then C:\Program Files\x.exe, ...
        std::size_t end = start;
        while (end != std::string::npos) {
            // The remainder keeps its leading blank: in the example the second pass stops at index
            // 22 and leaves " /s". The last pass takes the whole line as the name.
            end = commandLine.find_first_of(" \t", end + 1);
            std::string name =
                commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
            last = name;
            if (auto file = findProgram(machine, name))
                return Program{*file, end == std::string::npos ? "" : commandLine.substr(end)};
        }
    }
    auto mapped = machine.hostPath(last);
    std::error_code ec;
    // The folder decides the error: for C:\Tools\no.exe it is ERROR_FILE_NOT_FOUND if C:\Tools
    // exists.
    error = !mapped.isError() && fs::is_directory(mapped.value().parent_path(), ec) ? ERROR_FILE_NOT_FOUND
                                                                                    : ERROR_PATH_NOT_FOUND;
    return std::nullopt;
}

// This program's environment with the machine, the command line and the library folder set.
std::vector<std::string> environmentFor(Machine& machine, const std::string& commandLine) {
    std::vector<std::string> variables;
    std::string libraries = platformLibraryFolder().string();
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string variable = *entry;
        std::string name = variable.substr(0, variable.find('='));
        // Inherited values are dropped because new ones are added below; with two entries of one
        // name it would be open which one the child reads.
        if (name == "ARCUS12_MACHINE" || name == kCommandLineVariable)
            continue;
        if (name == "LD_LIBRARY_PATH") {
            libraries += ":" + variable.substr(variable.find('=') + 1);
            continue;
        }
        variables.push_back(variable);
    }
    variables.push_back("ARCUS12_MACHINE=" + machine.folder().string());
    variables.push_back(std::string(kCommandLineVariable) + "=" + commandLine);
    variables.push_back("LD_LIBRARY_PATH=" + libraries);
    return variables;
}

// The array ends with a null pointer, as posix_spawn requires. It points into the strings, which
// must stay alive and unchanged until the spawn returns.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Handle createProcess(const std::string& commandLine) {
    Machine* machine = Machine::current();
    if (!machine)
        return failStart(ERROR_PATH_NOT_FOUND);
    std::uint32_t error = ERROR_SUCCESS;
    auto program = locate(*machine, commandLine, error);
    if (!program)
        return failStart(error);
    if (::access(program->file.c_str(), X_OK) != 0)
        return failStart(ERROR_BAD_EXE_FORMAT);

    // The x serves as the first word, so a remainder such as ' /s "a b"' splits into x, /s and a
    // b. The host path then replaces x.
    std::vector<std::string> arguments = splitCommandLine("x" + program->rest);
    arguments[0] = program->file.string();
    std::vector<std::string> environment = environmentFor(*machine, commandLine);
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    pid_t pid = 0;
    int result = ::posix_spawn(&pid, program->file.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (result != 0)
        return failStart(result == ENOEXEC || result == EACCES ? ERROR_BAD_EXE_FORMAT
                                                               : ERROR_NOT_ENOUGH_MEMORY);
    Handle handle = insertHandle(std::make_shared<ProcessObject>(pid));
    if (handle == 0)
        return failStart(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

std::uint32_t waitForProcess(Handle handle, std::uint32_t milliseconds) {
    auto process = lookupHandleAs<ProcessObject>(handle);
    if (!process) {
        setLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The child is asked before the clock, so 0 milliseconds means a single poll, and a program
    // that has just ended wins over the timeout.
    while (!process->ended()) {
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WAIT_OBJECT_0;
}

bool getExitCodeProcess(Handle handle, std::uint32_t* exitCode) {
    auto process = lookupHandleAs<ProcessObject>(handle);
    if (!process || !exitCode) {
        setLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return false;
    }
    // Without this poll a program that nobody waits for would read as STILL_ACTIVE for ever.
    process->ended();
    *exitCode = process->exitCode();
    return true;
}

std::uint32_t getProcessId(Handle handle) {
    auto process = lookupHandleAs<ProcessObject>(handle);
    if (!process) {
        setLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<std::uint32_t>(process->pid());
}

bool terminateProcess(Handle handle, std::uint32_t /*exitCode*/) {
    auto process = lookupHandleAs<ProcessObject>(handle);
    if (!process) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!process->kill() && !process->ended()) {
        setLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

} // namespace platform
