// A whole tree of keys on Win32, read through the platform's own registry calls (registry.cpp):
// each key before its subkeys, subkeys in the order the system enumerates them. The system offers
// no snapshot of a tree, so one read while another program changes it may catch part of a change.

#include "platform/registry/names.h"
#include "platform/registry/tree.h"

#include <vector>

namespace platform::registry {

namespace {

struct Pending {
    std::string path; // below the parent given
    std::string name;
    std::uint32_t depth;
};

// Each value with one call, unless its data outgrows the buffer.
Status readValues(Key key, std::vector<TreeValue>* values) {
    std::vector<char> name(kMaxValueNameBytes);
    std::string data(4096, '\0');
    for (std::uint32_t index = 0;; ++index) {
        auto nameSize = static_cast<std::uint32_t>(name.size());
        auto size = static_cast<std::uint32_t>(data.size());
        TreeValue value;
        Status status = enumValue(key, index, name.data(), &nameSize, &value.type, data.data(), &size);
        if (status == kNoMoreItems)
            return kSuccess;
        if (status != kSuccess && status != kMoreData)
            return status;
        value.name.assign(name.data(), nameSize);
        if (status == kMoreData) {
            value.bytes.resize(size);
            if (Status s = queryValue(key, value.name, &value.type, value.bytes.data(), &size); s != kSuccess)
                return s;
        } else {
            value.bytes.assign(data.data(), size);
        }
        value.bytes.resize(size);
        values->push_back(std::move(value));
    }
}

Status subkeyNames(Key key, std::vector<std::string>* names) {
    std::vector<char> name(kMaxKeyNameBytes);
    for (std::uint32_t index = 0;; ++index) {
        auto nameSize = static_cast<std::uint32_t>(name.size());
        Status status = enumKey(key, index, name.data(), &nameSize);
        if (status == kNoMoreItems)
            return kSuccess;
        if (status != kSuccess)
            return status;
        names->emplace_back(name.data(), nameSize);
    }
}

// The key's values into `entry`, and its subkeys onto the stack, last first.
Status visit(Key parent, const Pending& key, TreeKey* entry, std::vector<Pending>* stack) {
    Key open = nullptr;
    if (Status s = openKey(parent, key.path, &open); s != kSuccess)
        return s;
    std::vector<std::string> names;
    Status status = readValues(open, &entry->values);
    if (status == kSuccess)
        status = subkeyNames(open, &names);
    closeKey(open);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        stack->push_back({key.path.empty() ? *it : key.path + "\\" + *it, *it, key.depth + 1});
    return status;
}

std::string lastName(const std::string& path) {
    std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Status readTree(Key parent, const std::string& subPath, std::vector<TreeKey>* keys) {
    if (!keys)
        return kInvalidParameter;
    keys->clear();
    std::vector<Pending> stack{{subPath, lastName(subPath), 0}};
    while (!stack.empty()) {
        Pending key = std::move(stack.back());
        stack.pop_back();
        TreeKey entry{key.name, key.depth, {}};
        if (Status s = visit(parent, key, &entry, &stack); s != kSuccess) {
            keys->clear();
            return s;
        }
        keys->push_back(std::move(entry));
    }
    return kSuccess;
}

} // namespace platform::registry
