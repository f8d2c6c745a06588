#pragma once

// Command lines as the system keeps them: one string, the program's path first. A program reads
// its own with getCommandLine, as GetCommandLineA returns it.
//
// Threads: rememberArguments once at start-up, before other threads; the rest from any thread.

#include <string>
#include <vector>

namespace platform {

// The program's path and arguments. A program started by createProcess gets the exact text it was
// started with, options of its own included. One started from Linux gets its path and the
// arguments Machine::boot left it, joined with blanks and quoted where needed.
std::string getCommandLine();

// Splits a command line as the system's C runtime splits it into arguments: the first word (the
// program) ends at the closing quote or the first blank; the others are separated by blanks and
// tabs, quotes group, and backslashes escape a quote only when they precede one.
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// The inverse for one argument: as it is when nothing needs quoting.
std::string quoteArgument(const std::string& argument);

// Called by Machine::boot with the arguments left after it took its own.
void rememberArguments(int argc, char** argv);

// The environment variable through which createProcess hands a program its exact command line.
inline constexpr const char* kCommandLineVariable = "ARCUS12_COMMAND_LINE";

} // namespace platform
