// Handles on files: createFile on a path that is no device's, reading and writing.

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"
#include "platform/files/files.h"
#include "platform/files/sharelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Owns the descriptor and remembers the access the caller asked for. The descriptor may be opened
// wider than that, so readFile and writeFile must go by reads() and writes().
class FileObject final : public KernelObject {
public:
    FileObject(int fd, std::uint32_t access) : m_fd(fd), m_access(access) {}
    ~FileObject() override { ::close(m_fd); } // releases the share claims with it

    int fd() const { return m_fd; }
    bool reads() const { return m_access & GENERIC_READ; }
    bool writes() const { return m_access & GENERIC_WRITE; }

private:
    int m_fd;
    std::uint32_t m_access;
};

Handle failOpen(std::uint32_t error) {
    setLastError(error);
    return INVALID_HANDLE_VALUE;
}

bool mayCreate(std::uint32_t disposition) {
    return disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
}

bool truncates(std::uint32_t disposition) {
    return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

} // namespace

Handle files::openFile(const std::string& name, std::uint32_t access, std::uint32_t share,
                       std::uint32_t disposition, std::uint32_t attributes) {
    // The dispositions are numbered 1 to 5 without a gap, so two comparisons refuse every other
    // value.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return failOpen(ERROR_INVALID_PARAMETER);
    auto file = mapPath(name);
    if (!file)
        return INVALID_HANDLE_VALUE;
    struct stat st {};
    // This one look at the file decides the checks, the truncation and the last error reported at
    // the end, since after the open below the file exists either way.
    bool existed = ::stat(file->c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode))
        return failOpen(ERROR_ACCESS_DENIED);
    if (existed && disposition == CREATE_NEW)
        return failOpen(ERROR_FILE_EXISTS);
    if (!existed && !mayCreate(disposition))
        return failOpen(missingError(*file));
    // Emptying a file is a change whatever access was asked for: CREATE_ALWAYS with GENERIC_READ
    // on an existing read-only file is refused.
    bool changes = (access & GENERIC_WRITE) || (existed && truncates(disposition));
    if (existed && changes && isReadOnly(*file))
        return failOpen(ERROR_ACCESS_DENIED);

    // ftruncate needs a writable descriptor, so an open that truncates gets O_RDWR even when the
    // caller asked just to read.
    int flags = O_CLOEXEC | (changes ? O_RDWR : O_RDONLY) | (mayCreate(disposition) ? O_CREAT : 0);
    // Should another program create the file after the stat above, O_EXCL makes the open fail
    // instead of sharing that file.
    if (disposition == CREATE_NEW)
        flags |= O_EXCL;
    int fd = ::open(file->c_str(), flags, 0644);
    if (fd < 0)
        return failOpen(errno == ENOENT ? missingError(*file) : errorOf(errno));
    // Shares are checked before anything changes, so a refused open truncates nothing.
    if (!claimShare(fd, access, share)) {
        ::close(fd);
        return failOpen(ERROR_SHARING_VIOLATION);
    }
    // No FileObject owns the descriptor yet, so each failure up to this point has to close it by
    // hand.
    if (existed && truncates(disposition) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return failOpen(errorOf(errno));
    }
    // Permissions are checked when a file is opened, so this handle can still write to the file it
    // has just made read-only; later opens for writing are refused.
    if (!existed && (attributes & FILE_ATTRIBUTE_READONLY))
        ::fchmod(fd, 0444);
    // The FileObject owns the descriptor from here and closes it when destroyed, so the failure
    // path below must not close it again.
    Handle handle = insertHandle(std::make_shared<FileObject>(fd, access));
    if (handle == 0)
        return failOpen(ERROR_NOT_ENOUGH_MEMORY);
    // Opening what was there already is reported, as the system does for these dispositions.
    setLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

bool readFile(Handle handle, void* buffer, std::uint32_t size, std::uint32_t* read) {
    // A null buffer is accepted with a size of 0; the call then still checks the handle and its
    // access.
    if (!read || (!buffer && size))
        return files::fail(ERROR_INVALID_PARAMETER);
    *read = 0;
    auto file = lookupHandleAs<FileObject>(handle);
    if (!file)
        return files::fail(ERROR_INVALID_HANDLE);
    if (!file->reads())
        return files::fail(ERROR_ACCESS_DENIED);
    auto* bytes = static_cast<char*>(buffer);
    // Reads on until the buffer is full or the file ends. With 10 bytes left and a size of 16, the
    // first pass gets 10, the second gets 0, and the call succeeds with 10. At the end of the file
    // it succeeds with 0.
    while (*read < size) {
        ssize_t n = ::read(file->fd(), bytes + *read, size - *read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return files::fail(ERROR_READ_FAULT);
        if (n == 0)
            break;
        *read += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool writeFile(Handle handle, const void* buffer, std::uint32_t size, std::uint32_t* written) {
    if (!written || (!buffer && size))
        return files::fail(ERROR_INVALID_PARAMETER);
    *written = 0;
    auto file = lookupHandleAs<FileObject>(handle);
    if (!file)
        return files::fail(ERROR_INVALID_HANDLE);
    if (!file->writes())
        return files::fail(ERROR_ACCESS_DENIED);
    const auto* bytes = static_cast<const char*>(buffer);
    // The count grows with each partial write, so after a failure it still tells the caller how
    // much was written.
    while (*written < size) {
        ssize_t n = ::write(file->fd(), bytes + *written, size - *written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return files::fail(files::errorOf(errno));
        *written += static_cast<std::uint32_t>(n);
    }
    return true;
}

std::uint32_t getFileSize(Handle handle) {
    constexpr std::uint32_t kInvalidFileSize = 0xFFFFFFFF;
    auto file = lookupHandleAs<FileObject>(handle);
    struct stat st {};
    if (!file || ::fstat(file->fd(), &st) != 0) {
        setLastError(ERROR_INVALID_HANDLE);
        return kInvalidFileSize;
    }
    // A size of exactly 0xFFFFFFFF would look like the failure value, so it is refused along with
    // larger ones.
    if (st.st_size >= kInvalidFileSize) {
        setLastError(ERROR_NOT_SUPPORTED);
        return kInvalidFileSize;
    }
    return static_cast<std::uint32_t>(st.st_size);
}

} // namespace platform
