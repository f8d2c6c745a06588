// A whole tree of keys on Win32, read through the platform's own registry calls (registry.cpp):
// each key before its subkeys, subkeys in the order the system enumerates them. The system offers
// no snapshot of a tree, so one read while another program changes it may catch part of a change.

#include "platform/registry/names.h"
#include "platform/registry/tree.h"

#include <memory>
#include <vector>

namespace platform::registry {

namespace {

// A key still to visit: its parent's open key (shared by its siblings, closed with the last of
// them) and its name, or the path below the tree's parent for the first.
struct Pending {
    std::shared_ptr<KeyObject> parent;
    std::string path;
    std::string name;
    std::uint32_t depth;
};

std::shared_ptr<KeyObject> opened(Key key) {
    return std::shared_ptr<KeyObject>(key, [](Key open) { closeKey(open); });
}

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

// The key's values into `entry`, and its subkeys onto the stack, last first, each to be opened
// below this key's handle rather than by its whole path.
Status visit(const Pending& key, TreeKey* entry, std::vector<Pending>* stack) {
    Key open = nullptr;
    if (Status s = openKey(key.parent.get(), key.path, &open); s != kSuccess)
        return s;
    std::shared_ptr<KeyObject> self = opened(open);
    std::vector<std::string> names;
    Status status = readValues(open, &entry->values);
    if (status == kSuccess)
        status = subkeyNames(open, &names);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        stack->push_back({self, *it, *it, key.depth + 1});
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
    // The root is not closed: a predefined handle, or the caller's.
    std::shared_ptr<KeyObject> root(parent, [](Key) {});
    std::vector<Pending> stack{{root, subPath, lastName(subPath), 0}};
    while (!stack.empty()) {
        Pending key = std::move(stack.back());
        stack.pop_back();
        TreeKey entry{key.name, key.depth, {}};
        if (Status s = visit(key, &entry, &stack); s != kSuccess) {
            keys->clear();
            return s;
        }
        keys->push_back(std::move(entry));
    }
    return kSuccess;
}

} // namespace platform::registry
