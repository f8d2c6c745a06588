#pragma once

// Whole-value and whole-key reads over the registry's Win32-shaped calls, for the `machine` program.

#include "platform/registry/registry.h"
#include "platform/registry/tree.h"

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

using Value = platform::registry::TreeValue;

platform::registry::Status readValue(platform::registry::Key, const std::string& name, Value* value);
// Every value of the key in creation order, names of any length included.
platform::registry::Status readValues(platform::registry::Key, std::vector<Value>* values);

// "HKEY_LOCAL_MACHINE", ... for a root handle.
std::string rootName(platform::registry::Key root);

} // namespace machine_tool
