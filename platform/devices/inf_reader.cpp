/*
 * Loads an INF file from disk into an InfFile, checking its kind and size before reading a byte,
 * and turns read and syntax failures into the last error.
 */
#include "platform/devices/inf_reader.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/file_internal.h"

#include <fstream>
#include <iterator>

namespace platform::devices {

std::optional<InfFile> readInfHostFile(const std::filesystem::path& file, std::uint32_t& errorLine) {
    errorLine = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        setLastError(files::missingError(file));
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxInfFileBytes) {
        setLastError(ec ? ERROR_READ_FAULT : ERROR_NOT_ENOUGH_MEMORY);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here; its empty text would otherwise
    // parse as a valid file.
    if (!in && !in.eof()) {
        setLastError(ERROR_READ_FAULT);
        return std::nullopt;
    }
    std::uint32_t error = ERROR_SUCCESS;
    auto parsed = InfFile::parse(bytes, error, errorLine);
    if (!parsed)
        setLastError(error);
    return parsed;
}

std::optional<InfFile> readInfFile(const std::string& windowsPath, std::uint32_t& errorLine) {
    // Cleared here too, because a path that does not map returns before readInfHostFile can do it.
    errorLine = 0;
    auto file = files::mapPath(windowsPath);
    if (!file)
        return std::nullopt;
    return readInfHostFile(*file, errorLine);
}

} // namespace platform::devices
