#pragma once

// Reading INF files, in the calling shape of the system's device installation functions
// (SetupOpenInfFile, SetupFindFirstLine, SetupGetStringField and their kin, SetupDiGetINFClass).
// The format is described in inf_parser.h. Files are named by Windows paths in the current
// machine.
//
// Threads: any thread; an open INF may be read from several threads but closed by one.

#include "platform/base/guid.h"
#include "platform/devices/setupapi.h"
#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

using HINF = Handle;

constexpr std::uint32_t INF_STYLE_OLDNT = 0x1;
constexpr std::uint32_t INF_STYLE_WIN4 = 0x2;

// A line of an open INF file (INFCONTEXT).
struct InfContext {
    HINF inf = 0;
    std::uint32_t section = 0;
    std::uint32_t line = 0;
};

// Only INF_STYLE_WIN4 files are read: [Version] must carry the signature of the style, else
// ERROR_WRONG_INF_STYLE. `errorLine`, when given, receives the line of a syntax error.
// INVALID_HANDLE_VALUE with the last error on failure; ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when the file is not there.
HINF setupOpenInfFile(const std::string& path, std::uint32_t style, std::uint32_t* errorLine);
void setupCloseInfFile(HINF inf);

// The first line of the section (with `key` non-null: the first line with that key).
// ERROR_LINE_NOT_FOUND, for a missing section too, as the system answers.
bool setupFindFirstLine(HINF inf, const std::string& section, const char* key, InfContext* context);
// The next line of the same section; ERROR_LINE_NOT_FOUND after the last.
bool setupFindNextLine(const InfContext* current, InfContext* next);
// The number of lines of the section; -1 when there is no such section.
std::int32_t setupGetLineCount(HINF inf, const std::string& section);
std::uint32_t setupGetFieldCount(const InfContext* context);

// Field `index` of the line, 1-based; index 0 is the line's key (ERROR_INVALID_PARAMETER for a
// line without one, as for an index past the last field). The text goes to `buffer` with its
// terminator; `required` (may be null) receives its size. A buffer that is too small fails with
// ERROR_INSUFFICIENT_BUFFER; a null buffer of size 0 only asks the size.
bool setupGetStringField(const InfContext* context, std::uint32_t index, char* buffer, std::uint32_t size,
                         std::uint32_t* required);
// The line's fields joined with commas, the same way.
bool setupGetLineText(const InfContext* context, char* buffer, std::uint32_t size, std::uint32_t* required);

// The device setup class of an INF file: [Version] ClassGUID, and its Class name into `className`
// as setupGetStringField fills buffers. ERROR_INVALID_CLASS when the file names no valid class
// identifier.
bool setupDiGetINFClass(const std::string& path, Guid* classGuid, char* className, std::uint32_t size,
                        std::uint32_t* required);

} // namespace platform
