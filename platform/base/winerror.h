/*
 * Names Win32 error numbers as 32-bit constants of the type that lastError() and setLastError()
 * use. The Windows SDK defines the same names as macros, which would break these declarations if
 * its header came first.
 */
#pragma once

// Windows error codes that our callers compare against; the values are the system's.

#include <cstdint>

namespace platform {

constexpr std::uint32_t ERROR_SUCCESS = 0;
constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
// A folder on the way is missing, whereas code 2 means the last component was not found.
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr std::uint32_t ERROR_BAD_FORMAT = 11;
constexpr std::uint32_t ERROR_INVALID_DATA = 13;
// The normal end of a file enumeration, so loops test for it to tell completion from failure.
constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
constexpr std::uint32_t ERROR_BAD_COMMAND = 22;
constexpr std::uint32_t ERROR_READ_FAULT = 30;
constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_DISK_FULL = 112;
constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
// Often the answer to a size query: the caller allocates the reported size and calls again.
constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
constexpr std::uint32_t ERROR_BUSY = 170;
// Differs from ERROR_FILE_EXISTS: on Windows, creating an existing directory gives 183, while
// CreateFile with CREATE_NEW gives 80.
constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
constexpr std::uint32_t ERROR_DIRECTORY = 267;
constexpr std::uint32_t ERROR_TOO_MANY_POSTS = 298;
constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
// AdjustTokenPrivileges sets this even though it returns success.
constexpr std::uint32_t ERROR_NOT_ALL_ASSIGNED = 1300;
constexpr std::uint32_t ERROR_NO_SUCH_PRIVILEGE = 1313;
constexpr std::uint32_t ERROR_PRIVILEGE_NOT_HELD = 1314;
constexpr std::uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr std::uint32_t ERROR_TLW_WITH_WSCHILD = 1406;
constexpr std::uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr std::uint32_t ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr std::uint32_t ERROR_INVALID_INDEX = 1413;
constexpr std::uint32_t ERROR_INVALID_THREAD_ID = 1444;
// The next three codes stand out of numeric order.
constexpr std::uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr std::uint32_t ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr std::uint32_t ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr std::uint32_t ERROR_TIMEOUT = 1460;
constexpr std::uint32_t ERROR_INVALID_USER_BUFFER = 1784;

} // namespace platform
