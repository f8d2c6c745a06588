/*
 * Keeps a per-thread count of initialisations and one process-wide table of class factories under
 * a mutex. Neither consults the other, so a caller of findSystemClass has to check
 * threadInitialised itself.
 */
#include "platform/com/apartment.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

thread_local int t_initCount = 0;

struct SystemClass {
    CLSID clsid;
    SystemClassFactory factory;
};

std::mutex g_mutex;
std::vector<SystemClass>& systemClasses() {
    static auto* classes = new std::vector<SystemClass>; // lives as long as the process
    return *classes;
}

} // namespace

HRESULT coInitialize() {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void coUninitialize() {
    if (t_initCount > 0)
        --t_initCount;
}

bool threadInitialised() {
    return t_initCount > 0;
}

void registerSystemClass(const CLSID& clsid, SystemClassFactory factory) {
    std::lock_guard lock(g_mutex);
    systemClasses().push_back({clsid, factory});
}

SystemClassFactory findSystemClass(const CLSID& clsid) {
    std::lock_guard lock(g_mutex);
    // The first match wins, so registering the same class id twice leaves the earlier factory in
    // use.
    for (const auto& c : systemClasses())
        if (c.clsid == clsid)
            return c.factory;
    return nullptr;
}

} // namespace platform
