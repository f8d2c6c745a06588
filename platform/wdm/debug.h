#pragma once

// Kernel debug output and assertion reports, into the machine's debug log (the kernel debugger
// of this system). DbgPrint output is a stream: text collects per thread until a newline ends
// the line, so a trace built from several calls ("KBX3FLASH: " then the message) is one line.
//
// DbgPrint takes the kernel's printf conversions: d i u x X c s p with flags, width, precision
// and the l and ll sizes, %ws for a NUL-terminated UTF-16 string and %wZ for a UNICODE_STRING*
// (both written as UTF-8), and %%.
//
// Threads: any thread, any IRQL.

#include "platform/wdm/types.h"

#include <string>

namespace platform::wdm {

ULONG DbgPrint(const char* format, ...);

// An assertion that failed in a checked build: reports the expression, the source module and the
// line, then carries on (no debugger is attached to break into). The texts are the caller's
// NUL-terminated strings; the system declares them PVOID, and so does the model.
void NTAPI RtlAssert(PVOID failedAssertion, PVOID fileName, ULONG lineNumber, PSTR message);
// Without a debugger this only says that a break was asked for.
void NTAPI DbgBreakPoint();

// How many assertion reports and breaks this process has seen; tests read them.
ULONG assertionReports();
ULONG debugBreaks();

// One whole line from the model itself, after any text a driver left unfinished on this thread.
void writeKernelLine(const std::string& line);

} // namespace platform::wdm
