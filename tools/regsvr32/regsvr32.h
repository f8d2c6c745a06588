#pragma once

// The system's registration program, shared by `machine regsvr32` and the Regsvr32.exe in the
// system folder of every machine.

#include <string>
#include <vector>

namespace regsvr32 {

// The words after the program's name: [/u] [/s] PATH, PATH a Windows path in the current machine
// or a Linux path. Returns the exit status: 0 done, 2 anything failed (said on standard error).
int run(const std::vector<std::string>& args);

} // namespace regsvr32
