#pragma once

// Starting programs of the machine, in the calling shape of CreateProcessA: the command line names
// the program by its Windows path (quoted, or up to the first blank; an unquoted path with blanks
// is tried word by word, and ".exe" is added to a name without an extension, as the system does),
// and the program gets the command line exactly (commandline.h). Programs of the machine are
// Linux executables at their place on its C: drive; they start in the same machine, with the
// platform's libraries found beside the platform library.
//
// Threads: any thread. A process handle may be waited on from one thread at a time.

#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t STILL_ACTIVE = 259;

// INVALID_HANDLE_VALUE on failure with the last error: ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when there is no such program, ERROR_BAD_EXE_FORMAT when the file cannot be
// run. Close the handle with closeHandle; the program runs on.
Handle createProcess(const std::string& commandLine);

// WAIT_OBJECT_0 once the program has ended, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not
// a process (platform/kernel/event.h has the codes).
std::uint32_t waitForProcess(Handle process, std::uint32_t milliseconds);
// STILL_ACTIVE while it runs; afterwards its exit status (128 + the signal for one that was killed).
bool getExitCodeProcess(Handle process, std::uint32_t* exitCode);
// The program's process number, as processidentity.h names processes; 0 for a handle that is not
// a process.
std::uint32_t getProcessId(Handle process);
// Ends the program at once, as a kill does; its exit status is then 128 + SIGKILL, whatever
// `exitCode` says (the system cannot pass one on). False for a handle that is not a process.
bool terminateProcess(Handle process, std::uint32_t exitCode);

} // namespace platform
