#include "platform/base/lasterror.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cctype>

namespace platform {

using namespace windowing;

namespace {

// "Button" and "BUTTON" both give "button". The lambda takes unsigned char because std::tolower is
// undefined for negative values, which a plain char above 127 could be.
std::string classKey(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

} // namespace

namespace windowing {

std::shared_ptr<ClassData> findClassLocked(const std::string& name) {
    auto& classes = state().classes;
    auto it = classes.find(classKey(name));
    return it == classes.end() ? nullptr : it->second;
}

} // namespace windowing

std::uint16_t registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.proc || windowClass.windowExtra < 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto& slot = s.classes[classKey(windowClass.name)];
    if (slot) {
        setLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    slot = std::make_shared<ClassData>();
    slot->name = windowClass.name;
    slot->proc = windowClass.proc;
    slot->style = windowClass.style;
    slot->cursor = windowClass.cursor;
    slot->windowExtra = windowClass.windowExtra;
    slot->atom = s.nextAtom++;
    return slot->atom;
}

bool unregisterClass(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(classKey(name));
    if (it == s.classes.end()) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (it->second->windowCount > 0) {
        setLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    s.classes.erase(it);
    return true;
}

} // namespace platform
