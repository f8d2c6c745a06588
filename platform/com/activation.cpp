/*
 * Creates COM objects from two sources: a class the platform serves itself is tried first,
 * otherwise the registry names a library whose class factory is asked. Loaded libraries go into
 * one list behind a mutex, which holds a single module reference per library however many objects
 * came from it. Only the sweep for unused libraries gives those references back.
 */
#include "platform/com/activation.h"

#include "platform/com/apartment.h"
#include "platform/com/module.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

using GetClassObjectFunction = DllGetClassObjectFunction;
using CanUnloadNowFunction = DllCanUnloadNowFunction;

std::mutex g_mutex;
// The libraries the activation holds one reference on each.
std::vector<Module>& loadedServers() {
    static auto* servers = new std::vector<Module>; // kept with the mappings until the process ends
    return *servers;
}

// The default value of InprocServer32; empty when the class is not registered.
std::string inprocServerPath(const CLSID& clsid) {
    using namespace registry;
    Key key = nullptr;
    if (openKey(HKEY_CLASSES_ROOT, "CLSID\\" + guidToString(clsid) + "\\InprocServer32", &key) != kSuccess)
        return {};
    std::string path;
    std::uint32_t size = 0;
    ValueType type = ValueType::None;
    if (queryValue(key, "", &type, nullptr, &size) == kSuccess && type == ValueType::Sz && size > 0) {
        path.resize(size);
        if (queryValue(key, "", &type, path.data(), &size) != kSuccess)
            path.clear();
        // The first query only measured the value. Cutting to the size reported by the second
        // covers a value that shrank in between, and the loop then drops stored NULs that would
        // otherwise count as part of the path.
        path.resize(std::min<std::size_t>(path.size(), size));
        while (!path.empty() && path.back() == '\0')
            path.pop_back();
    }
    closeKey(key);
    return path;
}

// Loads the server once per process.
ErrorOr<Module> loadServer(const std::string& path) {
    // Loaded before the lock is taken, so a DllMain started here does not run with g_mutex held.
    Module module = TRY(loadLibrary(path));
    std::lock_guard lock(g_mutex);
    auto& servers = loadedServers();
    if (std::find(servers.begin(), servers.end(), module) != servers.end())
        freeLibrary(module); // we already hold our one reference
    else
        servers.push_back(module);
    return module;
}

} // namespace

HRESULT coCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (SystemClassFactory factory = findSystemClass(clsid)) {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return threadInitialised() ? factory(iid, object) : CO_E_NOTINITIALIZED;
    }
    std::string path = inprocServerPath(clsid);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    auto module = loadServer(path);
    if (module.isError())
        return HRESULT_MOD_NOT_FOUND;
    auto getClassObject =
        reinterpret_cast<GetClassObjectFunction>(getProcAddress(module.value(), "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    // Starts as null so that a server reporting success without handing out a factory is caught
    // below.
    IClassFactory* factory = nullptr;
    HRESULT result = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (failed(result))
        return result;
    if (!factory)
        return E_FAIL;
    result = factory->CreateInstance(outer, iid, object);
    // The factory is needed for one creation only, so its reference goes back whether or not that
    // succeeded.
    factory->Release();
    return result;
}

void coFreeUnusedLibraries() {
    std::lock_guard lock(g_mutex);
    auto& servers = loadedServers();
    for (auto it = servers.begin(); it != servers.end();) {
        // Asked with g_mutex held, so a server's answer must not wait for a thread that is
        // creating an object. A library without this export stays loaded.
        auto canUnload = reinterpret_cast<CanUnloadNowFunction>(getProcAddress(*it, "DllCanUnloadNow"));
        if (canUnload && canUnload() == S_OK) {
            freeLibrary(*it);
            it = servers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
