// Copying, moving and deleting files.

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"
#include "platform/files/sharelock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two owners of one descriptor would close it twice, the second time perhaps after the number
    // was reused for another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool isFolder(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling link still counts as present and its name as taken.
// isFolder does follow them.
bool present(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether an open elsewhere keeps the file from being deleted or renamed.
bool deletionBlocked(const fs::path& file) {
    // The share check works on a descriptor, so the file is opened just for the question and
    // closed again on return.
    Fd probe(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    return probe.valid() && files::blocksDelete(probe.get());
}

// The checks of replacing an existing target; false with the last error set.
bool mayReplace(const fs::path& target) {
    if (isFolder(target))
        return files::fail(ERROR_ACCESS_DENIED);
    if (files::isReadOnly(target))
        return files::fail(ERROR_ACCESS_DENIED);
    Fd probe(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (probe.valid() && files::blocksOverwrite(probe.get()))
        return files::fail(ERROR_SHARING_VIOLATION);
    return true;
}

// write may take fewer bytes than asked, so the rest is offered again from where it stopped. On
// failure errno is left for the caller to translate.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies from `in` into `out`; false with the last error set. A test's fault stops it midway.
bool pump(int in, int out, const fs::path& target) {
    // Taken before the first read, so the fault is used up even when the file turns out shorter
    // than its byte count.
    auto fault = files::takeCopyFault(target);
    std::uint64_t written = 0;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return files::fail(ERROR_READ_FAULT);
        if (n == 0)
            return true;
        std::size_t chunk = static_cast<std::size_t>(n);
        // With a fault at 100000 and full 65536-byte chunks, the first chunk passes; the second
        // would reach 131072, so 34464 bytes of it are written and the copy fails. A file of
        // exactly 100000 bytes is copied whole.
        if (fault && written + chunk > *fault) {
            writeAll(out, buffer, static_cast<std::size_t>(*fault - written));
            return files::fail(ERROR_DISK_FULL);
        }
        if (!writeAll(out, buffer, chunk))
            return files::fail(files::errorOf(errno));
        written += chunk;
    }
}

bool renameFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // EXDEV means the two paths lie on different file systems, which rename cannot bridge. Folders
    // do not get the copying route below and fail with what errorOf makes of the value.
    if (errno != EXDEV || isFolder(from))
        return files::fail(files::errorOf(errno));
    // Another file system (Z:): copy, then delete the original, as the system moves across volumes.
    if (!files::copyContents(from, to))
        return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return files::fail(files::errorOf(errno));
    }
    return true;
}

} // namespace

bool files::copyContents(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return fail(errno == ENOENT ? missingError(from) : errorOf(errno));
    // The source is read with read sharing only, as the system's copy opens it.
    if (!claimShare(in.get(), GENERIC_READ, FILE_SHARE_READ))
        return fail(ERROR_SHARING_VIOLATION);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    // The copy is made beside the target and put in its place once whole.
    std::string pattern = (to.parent_path() / ".~copy-XXXXXX").string();
    // mkstemp replaces the X's in place, so from here on the string holds the real name that the
    // rename and the clean-up need. Being in the target's folder keeps that rename within one
    // directory.
    int raw = ::mkstemp(pattern.data());
    if (raw < 0)
        return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorOf(errno));
    Fd out(raw);
    // mkstemp creates the file with mode 0600, so the source's permissions, and with them the
    // read-only attribute, are put on afterwards. The open descriptor is not affected by losing
    // the write bit.
    bool ok = pump(in.get(), out.get(), to) && ::fchmod(out.get(), st.st_mode & 07777) == 0;
    std::uint32_t error = lastError();
    // rename swaps the target in one step: another program sees the old file or the complete new
    // one.
    if (ok && ::rename(pattern.c_str(), to.c_str()) != 0) {
        ok = false;
        error = errorOf(errno);
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return fail(error);
    }
    return true;
}

bool copyFile(const std::string& existing, const std::string& target, bool failIfExists) {
    auto from = files::mapPath(existing);
    auto to = files::mapPath(target);
    if (!from || !to)
        return false;
    if (!present(*from))
        return files::fail(files::missingError(*from));
    // A target that exists proves its folder exists too, so the folder is checked just for a new
    // name.
    if (present(*to)) {
        if (failIfExists)
            return files::fail(ERROR_FILE_EXISTS);
        if (!mayReplace(*to))
            return false;
    } else if (!isFolder(to->parent_path())) {
        return files::fail(ERROR_PATH_NOT_FOUND);
    }
    return files::copyContents(*from, *to);
}

bool files::moveNow(const fs::path& from, const fs::path& to, std::uint32_t flags) {
    if (!present(from))
        return files::fail(files::missingError(from));
    // The share check is made for files; a folder is moved without looking at what is open inside
    // it.
    if (!isFolder(from) && deletionBlocked(from))
        return files::fail(ERROR_SHARING_VIOLATION);
    if (present(to)) {
        // A folder does not replace anything, even with the flag set. A file replacing a folder is
        // refused by mayReplace.
        if (!(flags & MOVEFILE_REPLACE_EXISTING) || isFolder(from))
            return files::fail(ERROR_ALREADY_EXISTS);
        if (!mayReplace(to))
            return false;
    } else if (!isFolder(to.parent_path())) {
        return files::fail(ERROR_PATH_NOT_FOUND);
    }
    return renameFile(from, to);
}

bool deleteFile(const std::string& path) {
    auto file = files::mapPath(path);
    if (!file)
        return false;
    if (!present(*file))
        return files::fail(files::missingError(*file));
    // unlink asks for write permission on the containing folder and ignores the file's own mode,
    // so without this test a read-only file would be deleted.
    if (isFolder(*file) || files::isReadOnly(*file))
        return files::fail(ERROR_ACCESS_DENIED);
    if (deletionBlocked(*file))
        return files::fail(ERROR_SHARING_VIOLATION);
    if (::unlink(file->c_str()) != 0)
        return files::fail(files::errorOf(errno));
    return true;
}

bool createDirectory(const std::string& path) {
    auto folder = files::mapPath(path);
    if (!folder)
        return false;
    if (present(*folder))
        return files::fail(ERROR_ALREADY_EXISTS);
    // For mkdir, ENOENT means that a parent folder is missing, where errorOf would speak of a
    // missing file.
    if (::mkdir(folder->c_str(), 0755) != 0)
        return files::fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : files::errorOf(errno));
    return true;
}

bool removeDirectory(const std::string& path) {
    auto folder = files::mapPath(path);
    if (!folder)
        return false;
    if (!present(*folder))
        return files::fail(files::missingError(*folder));
    if (!isFolder(*folder))
        return files::fail(ERROR_DIRECTORY);
    // POSIX lets rmdir report a folder with contents as EEXIST or ENOTEMPTY. errorOf covers the
    // second but would turn the first into ERROR_ALREADY_EXISTS.
    if (::rmdir(folder->c_str()) != 0)
        return files::fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : files::errorOf(errno));
    return true;
}

} // namespace platform
