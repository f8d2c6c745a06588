#pragma once

// Whole-value and whole-key reads over the registry's Win32-shaped calls, for the `machine` program.

#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace machine_tool {

// Closes the key when it goes out of scope.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (m_key)
            platform::registry::closeKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    platform::registry::Key* out() { return &m_key; }
    platform::registry::Key get() const { return m_key; }

private:
    platform::registry::Key m_key = nullptr;
};

struct Value {
    std::string name;
    platform::registry::ValueType type;
    std::string bytes;
};

platform::registry::Status readValue(platform::registry::Key, const std::string& name, Value* value);
platform::registry::Status readValues(platform::registry::Key, std::vector<Value>* values);
platform::registry::Status readSubkeyNames(platform::registry::Key, std::vector<std::string>* names);
// Deletes the key named by `subPath` below `parent` and everything below it, deepest first.
platform::registry::Status deleteTree(platform::registry::Key parent, const std::string& subPath);

// "HKEY_LOCAL_MACHINE", ... for a root handle.
std::string rootName(platform::registry::Key root);

} // namespace machine_tool
