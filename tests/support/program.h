#pragma once

// Runs one of our programs in another process, as a user would, and collects its standard output,
// its standard error and its exit status.

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace arcus_test {

struct ProgramOutcome {
    int status; // exit status, -1 when the program did not exit normally or could not start
    std::string out;
    std::string err;
};

// Runs the program to its end.
ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args);

// The same, with standard output split into lines (without their line ends).
struct ProgramLines {
    int status;
    std::vector<std::string> lines;
};
ProgramLines runProgramLines(const std::string& program, const std::vector<std::string>& args);

// A program started in the background, for tests that act on the machine while it runs. Its
// output goes to temporary files, so it never blocks on a full pipe. Destroying it before wait
// kills the program.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Whether the program has ended; does not wait.
    bool finished();
    // Waits for the program to end and collects its outcome; once only.
    ProgramOutcome wait();

private:
    pid_t m_pid = -1; // until the program is reaped
    int m_status = -1;
    std::FILE* m_out = nullptr; // the program's standard output, ours to close
    std::FILE* m_err = nullptr; // its standard error, ours to close
};

} // namespace arcus_test
