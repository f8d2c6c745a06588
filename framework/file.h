#pragma once

// The framework's files: CFile, a file of the machine opened by its Windows path, read and
// written in pieces and closed when the object goes.
//
// Threads: one thread at a time per object.

#include "platform/kernel/handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class CFile {
public:
    enum Mode : std::uint32_t {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000, // made afresh, or emptied
    };

    CFile() = default;
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False with the system's last error when the file cannot be opened.
    bool Open(const std::string& path, std::uint32_t mode);
    void Close();
    bool isOpen() const { return m_file != platform::INVALID_HANDLE_VALUE; }

    // The bytes read, 0 at the end or on failure.
    std::size_t Read(void* buffer, std::size_t count);
    // At most `limit` bytes from where the file stands.
    std::vector<std::uint8_t> ReadAll(std::size_t limit);
    bool Write(const void* buffer, std::size_t count);
    // Reads past `count` bytes; false when the file ends first.
    bool Skip(std::size_t count);
    std::uint32_t GetLength() const;

private:
    platform::Handle m_file = platform::INVALID_HANDLE_VALUE;
};

} // namespace fw
