#include "platform/files/pendingmoves_value.h"

namespace platform::pending {

using namespace registry;

ErrorOr<std::vector<std::string>> readEntries(Key key) {
    ValueType type = ValueType::None;
    std::uint32_t size = 0;
    Status status = queryValue(key, kValueName, &type, nullptr, &size);
    if (status == kFileNotFound)
        return std::vector<std::string>();
    if (status != kSuccess)
        return Error("cannot read " + std::string(kValueName) + ": " + lastErrorText());
    if (type != ValueType::MultiSz || size > kMaxValueBytes)
        return Error(std::string(kValueName) + " is not a list of strings");
    std::string bytes(size, '\0');
    status = queryValue(key, kValueName, &type, bytes.data(), &size);
    if (status != kSuccess)
        return Error("cannot read " + std::string(kValueName) + ": " + lastErrorText());
    bytes.resize(size);
    // Strings come in pairs, and a target may be empty, so only the final terminator pair ends it.
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' && bytes[bytes.size() - 2] == '\0')
        bytes.pop_back();
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        entries.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (entries.size() % 2)
        entries.emplace_back();
    return entries;
}

} // namespace platform::pending
