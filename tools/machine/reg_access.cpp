/*
 * Reads registry values whole, hiding the size negotiation of the Win32-shaped calls. readValues
 * enumerates the names and passes each to readValue for its type and data, and both retry when a
 * buffer proves too small. The first error ends the work and is returned.
 */
#include "tools/machine/reg_access.h"

#include "platform/registry/names.h"

using namespace platform::registry;

namespace machine_tool {

// The first call passes no buffer and only learns the size. *value is written on success alone.
Status readValue(Key key, const std::string& name, Value* value) {
    std::uint32_t size = 0;
    ValueType type = ValueType::None;
    Status s = queryValue(key, name, &type, nullptr, &size);
    // Another program may grow the value between the two calls; ask again then.
    while (s == kSuccess) {
        std::string bytes(size, '\0');
        std::uint32_t got = size;
        s = queryValue(key, name, &type, bytes.data(), &got);
        if (s == kMoreData) {
            // got now holds the size needed, so the next round allocates that much.
            size = got;
            s = kSuccess;
            continue;
        }
        if (s != kSuccess)
            break;
        // The value may also have shrunk since its size was asked; this cuts the unused tail.
        bytes.resize(got);
        *value = Value{name, type, bytes};
        return kSuccess;
    }
    return s;
}

Status readValues(Key key, std::vector<Value>* values) {
    std::string name(kMaxValueNameBytes, '\0');
    // The index moves on only after a value is stored, so a retry with a larger name buffer asks
    // for the same entry.
    for (std::uint32_t i = 0;;) {
        auto nameSize = static_cast<std::uint32_t>(name.size());
        std::uint32_t dataSize = 0;
        Status s = enumValue(key, i, name.data(), &nameSize, nullptr, nullptr, &dataSize);
        // A longer name kept from before names were limited: make room and ask again.
        if (s == kMoreData && nameSize > name.size()) {
            name.resize(nameSize);
            continue;
        }
        if (s == kNoMoreItems)
            return kSuccess;
        if (s != kSuccess)
            return s;
        Value value;
        // The buffer is longer than most names it holds, so the name is cut to the length
        // reported. A value deleted since it was listed makes the whole read fail.
        if (Status r = readValue(key, name.substr(0, nameSize), &value); r != kSuccess)
            return r;
        values->push_back(value);
        ++i;
    }
}

std::string rootName(Key root) {
    if (root == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    // Covers any handle that is not one of the two above, not just the classes root.
    return "HKEY_CLASSES_ROOT";
}

} // namespace machine_tool
