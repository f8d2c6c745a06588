/*
 * Runs Windows programs under Wine on a virtual display and collects their exit status and output.
 * The constructor starts Xvfb, then has the scripts/windows script make the prefix; run() goes
 * through the same script, and runWithLimit does the forking, waiting and killing for both.
 * DISPLAY and WINEPREFIX are set in the test process's own environment for its children to
 * inherit, so sessions must not be used from several threads at once.
 */
#include "tests/windows/wine_session.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace arcus_test {

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(ARCUS_SOURCE_DIR) / "scripts" / "windows";

// For a forked child: argv points into `command`, which must live until the exec. _exit leaves the
// exit handlers and buffered output copied from the parent alone; 127 is the shell's status for a
// command not found.
[[noreturn]] void execute(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

int openFile(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Starts Xvfb and returns its display (":N") once it is listening, or "" after 10 s.
std::string startXvfb(int* pid) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    *pid = fork();
    if (*pid == 0) {
        setsid();
        // With -displayfd, Xvfb picks a free display itself and writes its number and a newline to
        // descriptor 3.
        dup2(fds[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execute({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    }
    // While the parent held the write end open, a dead Xvfb would not show as end of file, and the
    // loop below would wait out its limit.
    close(fds[1]);
    std::string number;
    pollfd wanted{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wanted, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

// A Windows program writes text with CR LF line ends.
std::string unixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

} // namespace

void WineSession::keepKernel(const fs::path& kernelLog) const {
    ::setenv("WINEPREFIX", m_prefix.c_str(), 1);
    // Makes the server outlive its last client, so that the session goes on after the program
    // started below has ended.
    runWithLimit({"wineserver", "-p"}, std::chrono::seconds(30));
    std::string loader = m_arch == "x64" ? "/usr/lib/wine/wine64" : "wine";
    pid_t pid = fork();
    if (pid == 0) {
        // DbgPrint is debugstr's; RtlAssert is a stub of ntdll's that reports itself as a fixme.
        ::setenv("WINEDEBUG", "-all,warn+debugstr,fixme+ntdll", 1);
        int null = ::open("/dev/null", O_RDWR);
        int log = ::open(kernelLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(log, 2);
        execlp(loader.c_str(), loader.c_str(), "C:\\arcus\\drivers\\simbus.exe", "state", nullptr);
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
    ::unsetenv("WINEPREFIX");
}

WineOutcome runWithLimit(const std::vector<std::string>& command, std::chrono::seconds limit) {
    static std::atomic<int> serial{0};
    fs::path base =
        fs::temp_directory_path() / ("wine-run-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::path outFile = base.string() + ".out", errFile = base.string() + ".err";
    WineOutcome outcome;
    pid_t pid = fork();
    if (pid == 0) {
        // The child leads a group of its own, so that kill(-pid) at the deadline also reaches the
        // processes the script started in it, and not the test.
        setpgid(0, 0);
        int null = ::open("/dev/null", O_RDONLY);
        dup2(null, 0);
        // Files rather than pipes: a program cannot block on a full pipe, nor a surviving
        // background process hold up the reading.
        dup2(openFile(outFile), 1);
        dup2(openFile(errFile), 2);
        execute(command);
    }
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.timedOut = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout or a death by signal there is no exit code, and `status` keeps its initial
    // value.
    if (!outcome.timedOut && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    outcome.out = slurp(outFile);
    outcome.err = slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
}

// Wine maps Z: to the Unix root by default, so /tmp/a/../b.txt becomes Z:\tmp\b.txt. The file need
// not exist.
std::string windowsPath(const fs::path& path) {
    std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// m_prefix is built from m_folder, since the parameter has been moved from; m_folder must
// therefore be declared first in the class.
WineSession::WineSession(std::string arch, fs::path folder, std::vector<std::string> prefixOptions)
    : m_arch(std::move(arch)), m_folder(std::move(folder)), m_prefix(m_folder / "prefix") {
    fs::create_directories(m_folder);
    m_display = startXvfb(&m_xvfb);
    if (m_display.empty()) {
        m_error = "Xvfb did not start";
        return;
    }
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::unsetenv("WINEDEBUG");
    std::vector<std::string> make = {kScript.string(), "prefix", m_prefix.string()};
    if (m_arch == "x64")
        make.push_back("--win64");
    make.insert(make.end(), prefixOptions.begin(), prefixOptions.end());
    WineOutcome made = runWithLimit(make, std::chrono::seconds(180));
    if (made.status != 0)
        m_error = "no Wine prefix: " + made.out + made.err;
}

WineSession::~WineSession() {
    // Without system.reg no prefix was made and there is no server to stop. Wine goes before Xvfb,
    // so its programs don't lose their display first.
    if (fs::exists(m_prefix / "system.reg")) {
        ::setenv("WINEPREFIX", m_prefix.c_str(), 1);
        runWithLimit({"wineserver", "-k"}, std::chrono::seconds(30));
        ::unsetenv("WINEPREFIX");
    }
    // kill() with 0 or -1 would signal the test's own group or every process it may signal.
    if (m_xvfb > 0) {
        kill(m_xvfb, SIGTERM);
        waitpid(m_xvfb, nullptr, 0);
    }
}

bool WineSession::restart() {
    ::setenv("WINEPREFIX", m_prefix.c_str(), 1);
    runWithLimit({"wineserver", "-k"}, std::chrono::seconds(30));
    ::unsetenv("WINEPREFIX");
    // Starting a session anew is what carries out the file removals that a program left pending
    // for the restart.
    return run("wineboot", {"--restart"}).status == 0;
}

fs::path WineSession::binFile(const std::string& name) const {
    return fs::path(ARCUS_SOURCE_DIR) / ("build-windows-" + m_arch) / "bin" / name;
}

WineOutcome WineSession::run(const std::string& program, const std::vector<std::string>& args,
                             std::chrono::seconds limit) {
    std::vector<std::string> command = {kScript.string(), "run", m_prefix.string()};
    fs::path file = binFile(program);
    command.push_back(fs::exists(file) ? file.string() : program);
    command.insert(command.end(), args.begin(), args.end());
    WineOutcome outcome = runWithLimit(command, limit);
    outcome.out = unixLineEnds(outcome.out);
    outcome.err = unixLineEnds(outcome.err);
    if (outcome.timedOut) {
        // What the program left behind in the prefix goes with it.
        ::setenv("WINEPREFIX", m_prefix.c_str(), 1);
        runWithLimit({"wineserver", "-k"}, std::chrono::seconds(30));
        ::unsetenv("WINEPREFIX");
    }
    return outcome;
}

std::string describe(const WineOutcome& outcome) {
    return "status " + std::to_string(outcome.status) + (outcome.timedOut ? " (timed out)" : "") +
           "\nout:\n" + outcome.out + "\nerr:\n" + outcome.err;
}

// A file that cannot be opened reads as empty, which prefixState relies on to notice a failed
// export.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace arcus_test
