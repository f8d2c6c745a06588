#include "tests/support/program.h"

#include <cstdio>
#include <sys/wait.h>

namespace arcus_test {

namespace {

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = quoted(program);
    for (const auto& a : args)
        command += " " + quoted(a);
    command += " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace arcus_test
