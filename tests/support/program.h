#pragma once

// Runs one of our programs in another process, as a user would, and collects its standard output
// and exit status. Standard error is dropped.

#include <string>
#include <vector>

namespace arcus_test {

struct ProgramOutcome {
    int status; // exit status, -1 when the program did not exit normally
    std::string out;
};

ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace arcus_test
