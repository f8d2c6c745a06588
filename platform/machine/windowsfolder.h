#pragma once

// The folders of the machine's Windows (the roles of GetWindowsDirectoryA and GetSystemDirectoryA).
//
// Threads: any thread.

#include <string>

namespace platform {

// "C:\WINDOWS" and "C:\WINDOWS\system32": where every machine has its Windows.
std::string getWindowsDirectory();
std::string getSystemDirectory();

} // namespace platform
