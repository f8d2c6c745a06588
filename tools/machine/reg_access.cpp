#include "tools/machine/reg_access.h"

using namespace platform::registry;

namespace machine_tool {

namespace {

// Value names may be up to 16383 characters; key names up to 255.
constexpr std::uint32_t kNameBufferSize = 16384;

} // namespace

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
            size = got;
            s = kSuccess;
            continue;
        }
        if (s != kSuccess)
            break;
        bytes.resize(got);
        *value = Value{name, type, bytes};
        return kSuccess;
    }
    return s;
}

Status readValues(Key key, std::vector<Value>* values) {
    std::string name(kNameBufferSize, '\0');
    for (std::uint32_t i = 0;; ++i) {
        std::uint32_t nameSize = kNameBufferSize;
        std::uint32_t dataSize = 0;
        Status s = enumValue(key, i, name.data(), &nameSize, nullptr, nullptr, &dataSize);
        if (s == kNoMoreItems)
            return kSuccess;
        if (s != kSuccess)
            return s;
        Value value;
        if (Status r = readValue(key, name.substr(0, nameSize), &value); r != kSuccess)
            return r;
        values->push_back(value);
    }
}

Status readSubkeyNames(Key key, std::vector<std::string>* names) {
    std::string name(kNameBufferSize, '\0');
    for (std::uint32_t i = 0;; ++i) {
        std::uint32_t nameSize = kNameBufferSize;
        Status s = enumKey(key, i, name.data(), &nameSize);
        if (s == kNoMoreItems)
            return kSuccess;
        if (s != kSuccess)
            return s;
        names->push_back(name.substr(0, nameSize));
    }
}

Status deleteTree(Key parent, const std::string& subPath) {
    OpenKey key;
    if (Status s = openKey(parent, subPath, key.out()); s != kSuccess)
        return s;
    std::vector<std::string> children;
    if (Status s = readSubkeyNames(key.get(), &children); s != kSuccess)
        return s;
    for (const auto& child : children)
        if (Status s = deleteTree(key.get(), child); s != kSuccess)
            return s;
    return deleteKey(parent, subPath);
}

std::string rootName(Key root) {
    if (root == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    return "HKEY_CLASSES_ROOT";
}

} // namespace machine_tool
