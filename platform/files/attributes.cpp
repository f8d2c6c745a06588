// Mapping paths, the machine's Windows folders, temporary names and attributes.

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace files {

// Both failures leave the same last error, so a caller can just pass the failure on. The error
// that hostPath reports is dropped.
std::optional<fs::path> mapPath(const std::string& windowsPath) {
    Machine* machine = Machine::current();
    if (!machine || windowsPath.empty()) {
        setLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    auto mapped = machine->hostPath(windowsPath);
    if (mapped.isError()) {
        setLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return mapped.releaseValue();
}

bool fail(std::uint32_t error) {
    setLastError(error);
    return false;
}

// ENOENT is taken as a missing file here; callers that must tell a missing folder apart use
// missingError or test for ENOENT first. A value not listed, EXDEV for instance, becomes
// ERROR_GEN_FAILURE.
std::uint32_t errorOf(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The owner's write bit decides, not a trial open, so the attribute also holds for a process
// running as root, which Linux would let write. Folders and missing files give false.
bool isReadOnly(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::uint32_t missingError(const fs::path& file) {
    std::error_code ec;
    return fs::is_directory(file.parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace files

std::string getWindowsDirectory() {
    return "C:\\WINDOWS";
}

std::string getSystemDirectory() {
    return "C:\\WINDOWS\\system32";
}

std::string getTempPath() {
    return "C:\\WINDOWS\\TEMP\\";
}

std::uint32_t getTempFileName(const std::string& folder, const std::string& prefix, std::uint32_t unique,
                              std::string& name) {
    auto place = files::mapPath(folder);
    std::error_code ec;
    if (!place || !fs::is_directory(*place, ec)) {
        // Replaces the ERROR_PATH_NOT_FOUND that mapPath may have set.
        setLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string base = folder;
    // mapPath refuses an empty path, so the folder has a last character by now.
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    base += prefix.substr(0, 3);
    auto nameOf = [&](std::uint32_t number) {
        // The mask leaves at most four hex digits, which fit with their terminator. Prefix "setup"
        // and number 0x1A2B give "set1A2B.TMP".
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return base + hex + ".TMP";
    };
    if (unique != 0) {
        name = nameOf(unique);
        return unique & 0xFFFF;
    }
    // Numbers start where the last call of any program left off, roughly: the process and a counter.
    static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(::getpid()) * 7919u};
    // 0x10000 tries go once through the 16-bit numbers when no other thread draws from the
    // counter. Zero is passed over because a return of 0 means failure.
    for (std::uint32_t tries = 0; tries < 0x10000; ++tries) {
        std::uint32_t number = counter.fetch_add(1) & 0xFFFF;
        if (number == 0)
            continue;
        std::string candidate = nameOf(number);
        auto file = files::mapPath(candidate);
        if (!file)
            return 0;
        // O_EXCL makes the test and the creation one step, so two programs drawing the same number
        // cannot both get the file; the loser sees EEXIST and goes on to the next number.
        int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            name = candidate;
            return number;
        }
        if (errno != EEXIST) {
            setLastError(files::errorOf(errno));
            return 0;
        }
    }
    setLastError(ERROR_FILE_EXISTS);
    return 0;
}

std::uint32_t getFileAttributes(const std::string& path) {
    auto file = files::mapPath(path);
    if (!file)
        return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0) {
        setLastError(files::missingError(*file));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

bool setFileAttributes(const std::string& path, std::uint32_t attributes) {
    auto file = files::mapPath(path);
    if (!file)
        return false;
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0)
        return files::fail(files::missingError(*file));
    if (S_ISDIR(st.st_mode))
        return true; // folders keep no read-only attribute here
    mode_t mode = st.st_mode & 07777;
    // Setting takes write permission from everyone, 0644 becoming 0444. Clearing gives it back to
    // the owner alone, 0444 becoming 0644, and that is the bit isReadOnly tests.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t(0222) : mode | S_IWUSR;
    if (::chmod(file->c_str(), mode) != 0)
        return files::fail(files::errorOf(errno));
    return true;
}

} // namespace platform
