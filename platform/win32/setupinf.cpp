// Reading INF files on Win32 (SetupAPI's INF functions, the 8-bit ones: the platform's text is
// the system's 8-bit text, as the Linux reader narrows it).
//
// An open INF is a pointer on Windows, kept here under a number of its own (numbered.h). The
// system's line context has a field the platform's lacks, CurrentInf, the file of the line when
// several are appended into one; the platform opens each file on its own, so the line's file is
// always the one opened, and the table gives both fields.

#include "platform/devices/setupinf.h"

#include "platform/win32/windows.h"

#include "platform/win32/numbered.h"

#include <setupapi.h>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

win32::NumberedTable<::HINF> g_infs;

constexpr std::uint32_t kNoInf = 0xFFFFFFFF; // the platform's INVALID_HANDLE_VALUE

// The system's context of the platform's; false with ERROR_INVALID_HANDLE for a file not open.
bool systemContext(const InfContext* context, INFCONTEXT* out) {
    if (!context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ::HINF inf = g_infs.find(context->inf);
    if (!inf) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *out = {inf, inf, context->section, context->line};
    return true;
}

InfContext fromWin32(std::uint32_t number, const INFCONTEXT& context) {
    return {number, context.Section, context.Line};
}

} // namespace

HINF setupOpenInfFile(const std::string& path, std::uint32_t style, std::uint32_t* errorLine) {
    UINT line = 0;
    ::HINF inf = SetupOpenInfFileA(path.c_str(), nullptr, style, &line);
    if (errorLine)
        *errorLine = line;
    return inf == INVALID_HANDLE_VALUE ? kNoInf : g_infs.add(inf);
}

void setupCloseInfFile(HINF number) {
    if (::HINF inf = g_infs.take(number))
        SetupCloseInfFile(inf);
}

bool setupFindFirstLine(HINF number, const std::string& section, const char* key, InfContext* context) {
    ::HINF inf = g_infs.find(number);
    if (!inf) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    INFCONTEXT found{};
    if (!SetupFindFirstLineA(inf, section.c_str(), key, &found))
        return false;
    *context = fromWin32(number, found);
    return true;
}

bool setupFindNextLine(const InfContext* current, InfContext* next) {
    INFCONTEXT line{};
    if (!systemContext(current, &line))
        return false;
    if (!next) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    INFCONTEXT found{};
    if (!SetupFindNextLine(&line, &found))
        return false;
    *next = fromWin32(current->inf, found);
    return true;
}

std::uint32_t setupGetFieldCount(const InfContext* context) {
    INFCONTEXT line{};
    return systemContext(context, &line) ? SetupGetFieldCount(&line) : 0;
}

bool setupGetStringField(const InfContext* context, std::uint32_t index, char* buffer, std::uint32_t size,
                         std::uint32_t* required) {
    INFCONTEXT line{};
    if (!systemContext(context, &line))
        return false;
    DWORD needed = 0;
    BOOL done = SetupGetStringFieldA(&line, index, buffer, size, &needed);
    if (required && (done || GetLastError() == ERROR_INSUFFICIENT_BUFFER))
        *required = needed;
    return done;
}

bool setupGetLineText(const InfContext* context, char* buffer, std::uint32_t size, std::uint32_t* required) {
    INFCONTEXT line{};
    if (!systemContext(context, &line))
        return false;
    DWORD needed = 0;
    BOOL done = SetupGetLineTextA(&line, nullptr, nullptr, nullptr, buffer, size, &needed);
    if (required && (done || GetLastError() == ERROR_INSUFFICIENT_BUFFER))
        *required = needed;
    return done;
}

bool setupDiGetINFClass(const std::string& path, Guid* classGuid, char* className, std::uint32_t size,
                        std::uint32_t* required) {
    GUID found{};
    DWORD needed = 0;
    BOOL done = SetupDiGetINFClassA(path.c_str(), &found, className, size, &needed);
    if (required && (done || GetLastError() == ERROR_INSUFFICIENT_BUFFER))
        *required = needed;
    if (done && classGuid) {
        classGuid->data1 = found.Data1;
        classGuid->data2 = found.Data2;
        classGuid->data3 = found.Data3;
        std::copy(std::begin(found.Data4), std::end(found.Data4), classGuid->data4);
    }
    return done;
}

} // namespace platform
