#pragma once

// Debug output (the role of OutputDebugStringA): appended to the current machine's debug log, and
// echoed to standard error when the program asked for it (e.g. with `--debug` or $ARCUS12_DEBUG=1).
//
// Threads: any thread; lines from several threads and processes never interleave mid-line.

#include <string>

namespace platform {

void outputDebugString(const std::string& text);
void setDebugEcho(bool toStandardError);
// The machine's whole debug log.
std::string readDebugLog();

} // namespace platform
