// The RIAA filter's library: an in-process server with the usual entry points. It registers its
// class under HKEY_CLASSES_ROOT\CLSID with its own path as InprocServer32.

#include "platform/com/module.h"
#include "platform/registry/registry.h"
#include "platform/riaa/riaa.h"
#include "sim/riaa/riaa_filter.h"

#include <atomic>
#include <string>

#define RIAA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace platform;

// This library's own handle, kept from DllMain so that DllRegisterServer can look up the path to
// register.
Module g_module = nullptr;
std::atomic<long> g_locks{0};

// Makes filters for callers of DllGetClassObject. The object is static, so QueryInterface gives
// out its address without counting and Release never destroys it.
class ClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory: its count does not matter, locks keep the library.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Aggregation is refused, since createFilter has no way to take an outer object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return riaa::createFilter(iid, object);
    }
    HRESULT LockServer(std::int32_t lock) override {
        g_locks.fetch_add(lock ? 1 : -1);
        return S_OK;
    }
};

ClassFactory g_factory;

std::string classKey() {
    return "CLSID\\" + guidToString(riaa::CLSID_RiaaEqualizer);
}

// Stores a string value with its terminating null, which is why the size is one more than the
// text: "Both" takes 5 bytes.
bool setText(registry::Key key, const std::string& name, const std::string& text) {
    return registry::setValue(key, name, registry::ValueType::Sz, text.c_str(),
                              static_cast<std::uint32_t>(text.size() + 1)) == registry::kSuccess;
}

} // namespace

RIAA_EXPORT std::int32_t DllMain(Module instance, std::uint32_t reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return 1;
}

RIAA_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != riaa::CLSID_RiaaEqualizer)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

RIAA_EXPORT HRESULT DllCanUnloadNow() {
    // Both counts must be zero: a live filter runs this library's code, and a lock asks for it to
    // stay even when no filter exists.
    return riaa::liveObjects() == 0 && g_locks.load() == 0 ? S_OK : S_FALSE;
}

RIAA_EXPORT HRESULT DllRegisterServer() {
    using namespace registry;
    std::string path = getModuleFileName(g_module);
    if (path.empty())
        return E_FAIL;
    Key cls = nullptr;
    if (createKey(HKEY_CLASSES_ROOT, classKey(), &cls) != kSuccess)
        return E_FAIL;
    bool ok = setText(cls, "", "RIAA Equalizer");
    // Closed before ok is looked at, so the early return below leaves no key open.
    closeKey(cls);
    Key server = nullptr;
    if (!ok || createKey(HKEY_CLASSES_ROOT, classKey() + "\\InprocServer32", &server) != kSuccess)
        return E_FAIL;
    // Both lets COM create the filter directly in single-threaded and multithreaded apartments
    // alike.
    ok = setText(server, "", path) && setText(server, "ThreadingModel", "Both");
    closeKey(server);
    return ok ? S_OK : E_FAIL;
}

RIAA_EXPORT HRESULT DllUnregisterServer() {
    // Removes the InprocServer32 subkey along with the class key. A key that is already absent
    // counts as success, so unregistering twice is no error.
    registry::Status s = registry::deleteTree(registry::HKEY_CLASSES_ROOT, classKey());
    return s == registry::kSuccess || s == registry::kFileNotFound ? S_OK : E_FAIL;
}
