#pragma once

// WineSession: the Windows build of one architecture under Wine, for a test run: a fresh Wine prefix
// below the build tree (scripts/windows prefix), a private Xvfb for windows whose display number
// the server picks itself (so runs on one machine never share one), each program run through
// scripts/windows run (which checks that it really started) with a time limit, and at the end the
// prefix's Wine processes and the Xvfb shut down. Programs run with quiet WINEDEBUG.
//
// Threads: the test's main thread, and run() from one more at a time (a program in the background).
// One session per process.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace arcus_test {

struct WineOutcome {
    int status = -1; // exit status; -1 when it did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

class WineSession {
public:
    // `arch` "i686" or "x64"; `folder` holds the prefix and what the tests write. `prefixOptions`
    // go to scripts/windows prefix after the architecture's own ("--devices").
    WineSession(std::string arch, std::filesystem::path folder, std::vector<std::string> prefixOptions = {});
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // False, with the reason, when the prefix or the display could not be made.
    bool ready() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // `program` is a file of the build's bin folder ("asiohost.exe") or a Windows path in the prefix.
    // Its output comes with Linux line ends.
    WineOutcome run(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::seconds limit = std::chrono::seconds(90));

    // Restarts the prefix as Windows restarts: its Wine session ends, and wineboot starts the next,
    // carrying out the moves and deletions recorded for the restart. False when wineboot failed.
    bool restart();

    // Keeps the prefix's Wine session for good (wineserver -p), started by a first program whose
    // standard error the session's services inherit, so that winedevice.exe with the drivers writes
    // their DbgPrint traces (and Wine's kernel fixmes) to `kernelLog`. Drivers and the simulated bus
    // then stay loaded between the programs.
    void keepKernel(const std::filesystem::path& kernelLog) const;

    const std::string& arch() const { return m_arch; }
    std::filesystem::path binFile(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_folder; }
    const std::filesystem::path& prefix() const { return m_prefix; }

private:
    std::string m_arch;
    std::filesystem::path m_folder;
    std::filesystem::path m_prefix;
    std::string m_display;
    int m_xvfb = -1; // the Xvfb's process id
    std::string m_error;
};

// A program of this machine run to its end within `limit`, its output through files (a program
// that leaves children holding its output still returns). The child gets a process group of its
// own, which goes whole when the time is up.
WineOutcome runWithLimit(const std::vector<std::string>& command, std::chrono::seconds limit);

// An outcome as a failed expectation shows it: the status, then both outputs.
std::string describe(const WineOutcome& outcome);

// A file's bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

// Where a Wine program finds a file of this machine: Z: and the path in backslashes.
std::string windowsPath(const std::filesystem::path& path);

} // namespace arcus_test
