#pragma once

// A whole tree of keys read at once, for tools that count, list or export the registry.
//
// The tree is one snapshot: other programs' changes while it is read are either all in it or not
// at all. It is walked with a list of keys still to visit, never by recursion, so a tree of any
// depth is read; and with one query per key for its subkeys and one for its values, so big trees
// stay fast (the calls of registry.h enumerate by index).
//
// Threads: any thread, as registry.h.

#include "platform/registry/registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::registry {

struct TreeValue {
    std::string name; // as created; empty for the default value
    ValueType type;
    std::string bytes;
};

struct TreeKey {
    std::string name;              // as created
    std::uint32_t depth;           // levels below the first key
    std::vector<TreeValue> values; // in creation order
};

// The key named by `subPath` below `parent` and every key below it: each key before its subkeys,
// and subkeys in the order enumKey lists them, each followed by its own subkeys before the next.
Status readTree(Key parent, const std::string& subPath, std::vector<TreeKey>* keys);

} // namespace platform::registry
