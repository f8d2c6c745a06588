/*
 * Reads and writes a file through one system handle, with INVALID_HANDLE_VALUE standing for
 * closed. Open closes any earlier file first, and reads and writes on a closed object fail without
 * a system call.
 */
#include "framework/file.h"

#include "platform/files/files.h"

#include <algorithm>

namespace fw {

using namespace platform;

bool CFile::Open(const std::string& path, std::uint32_t mode) {
    Close();
    // modeReadWrite outranks modeWrite, and modeRead, being 0, is what remains. So modeCreate |
    // modeWrite (0x1001) gives GENERIC_WRITE with CREATE_ALWAYS.
    std::uint32_t access = mode & modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                           : mode & modeWrite   ? GENERIC_WRITE
                                                : GENERIC_READ;
    std::uint32_t share = mode & shareDenyWrite ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    std::uint32_t disposition = mode & modeCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    m_file = createFile(path, access, share, disposition, FILE_ATTRIBUTE_NORMAL);
    return isOpen();
}

void CFile::Close() {
    if (isOpen())
        closeHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    std::uint32_t read = 0;
    if (!isOpen() || !readFile(m_file, buffer, static_cast<std::uint32_t>(count), &read))
        return 0;
    return read;
}

std::vector<std::uint8_t> CFile::ReadAll(std::size_t limit) {
    // Takes up `limit` bytes at first, then shrinks to what was read, empty on failure.
    std::vector<std::uint8_t> bytes(limit);
    bytes.resize(Read(bytes.data(), bytes.size()));
    return bytes;
}

bool CFile::Write(const void* buffer, std::size_t count) {
    std::uint32_t written = 0;
    // A partial write counts as failure.
    return isOpen() && writeFile(m_file, buffer, static_cast<std::uint32_t>(count), &written) &&
           written == count;
}

bool CFile::Skip(std::size_t count) {
    std::uint8_t chunk[4096];
    while (count > 0) {
        // Skipping 10000 bytes reads 4096, 4096 and 1808.
        std::size_t part = std::min(count, sizeof chunk);
        if (Read(chunk, part) != part)
            return false;
        count -= part;
    }
    return true;
}

std::uint32_t CFile::GetLength() const {
    return isOpen() ? getFileSize(m_file) : 0;
}

} // namespace fw
