/*
 * Starts a program with its output and errors going to two temporary files, and collects its exit
 * status and both texts once it has ended. A caller can poll with finished() or block in wait();
 * whichever reaps the process stores the status and clears the process id, so it is not waited for
 * or killed again.
 */
#include "tests/support/program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace arcus_test {

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args) {
    // Files rather than pipes: the program can write as much as it likes while nobody reads.
    // Without both files nothing is started, and wait() reports -1.
    m_out = std::tmpfile();
    m_err = std::tmpfile();
    if (!m_out || !m_err)
        return;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(m_out), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(m_err), STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

// A program still running is killed and then reaped, so it does not outlive this object or stay
// behind as a zombie.
RunningProgram::~RunningProgram() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out)
        std::fclose(m_out);
    if (m_err)
        std::fclose(m_err);
}

namespace {

// The exit status of a reaped program, -1 when it did not exit normally.
int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(std::FILE* file) {
    std::string text;
    // The child shares this file's offset, which its writing has moved to the end, so reading must
    // start over from the front.
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

} // namespace

bool RunningProgram::finished() {
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
    if (reaped == 0)
        return false;
    m_status = reaped == m_pid ? exitStatus(status) : -1;
    m_pid = -1;
    return true;
}

ProgramOutcome RunningProgram::wait() {
    if (!m_out || !m_err)
        return {-1, {}, {}};
    if (m_pid > 0) {
        int status = 0;
        pid_t reaped;
        // A signal can interrupt the wait before the program ends; only then is it tried again.
        while ((reaped = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        m_status = reaped == m_pid ? exitStatus(status) : -1;
        m_pid = -1;
    }
    return {m_status, contents(m_out), contents(m_err)};
}

ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args) {
    // The temporary lives until the outcome is built, so its files are still open when they are
    // read.
    return RunningProgram(program, args).wait();
}

ProgramLines runProgramLines(const std::string& program, const std::vector<std::string>& args) {
    ProgramOutcome ran = runProgram(program, args);
    ProgramLines outcome{ran.status, {}};
    std::istringstream lines(ran.out);
    // A final newline adds no empty line: "a\nb\n" gives two lines, as "a\nb" does.
    for (std::string line; std::getline(lines, line);)
        outcome.lines.push_back(line);
    return outcome;
}

} // namespace arcus_test
