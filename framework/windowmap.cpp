#include "framework/windowmap.h"

#include <mutex>
#include <unordered_map>

namespace fw::windowmap {

namespace {

std::mutex g_mutex;
std::unordered_map<platform::Hwnd, CWindow*> g_objects;

} // namespace

bool add(platform::Hwnd window, CWindow* object) {
    std::lock_guard lock(g_mutex);
    return g_objects.emplace(window, object).second;
}

void remove(platform::Hwnd window) {
    std::lock_guard lock(g_mutex);
    g_objects.erase(window);
}

CWindow* find(platform::Hwnd window) {
    std::lock_guard lock(g_mutex);
    auto it = g_objects.find(window);
    return it == g_objects.end() ? nullptr : it->second;
}

} // namespace fw::windowmap
