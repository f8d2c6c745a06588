// A minimal in-process server for the activation tests: one class, a class factory, the live
// object count behind DllCanUnloadNow, and a record of what DllMain was told.

#include "tests/platform/com/testserver.h"
#include "platform/com/module.h"

#include <atomic>
#include <new>
#include <string>

using namespace platform;

namespace {

// Counts Counter objects. DllCanUnloadNow agrees to unloading only when it is zero, and it is
// atomic so that objects may come and go on several threads.
std::atomic<int> g_liveObjects{0};
int g_attaches = 0;
// Owns the text that testServerLoadedAs hands out as a bare pointer, which therefore holds only
// while the library stays loaded and the string is not assigned again.
std::string g_loadedAs;

class Counter final : public ITestCounter {
public:
    Counter() { ++g_liveObjects; }
    ~Counter() { --g_liveObjects; }

    // The class id doubles as the interface id of ITestCounter. Success adds a reference that the
    // caller must release.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != kTestCounterClsid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ITestCounter*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // The count is copied to a local because the member is gone once the object has deleted
    // itself.
    ULONG Release() override {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    std::int32_t increment() override { return ++m_value; }

private:
    // Starts at zero, so the creator must take a reference before any Release, which would
    // otherwise wrap the count around.
    std::atomic<ULONG> m_references{0};
    std::int32_t m_value = 0;
};

class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* counter = new Counter;
        // Holds the object during the query. On success the count goes 1, 2, 1 and the caller owns
        // what remains. On refusal it goes 1, 0 and the counter is deleted, which also corrects
        // the live count.
        counter->AddRef();
        HRESULT result = counter->QueryInterface(iid, object);
        counter->Release();
        return result;
    }
    HRESULT LockServer(std::int32_t) override { return S_OK; }

private:
    ULONG m_references = 0;
};

} // namespace

// C linkage and default visibility keep the plain name exported, so that it can be looked up by
// name.
extern "C" __attribute__((visibility("default"))) std::int32_t DllMain(Module instance, std::uint32_t reason,
                                                                       void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        ++g_attaches;
        g_loadedAs = getModuleFileName(instance);
    }
    // A nonzero result tells the loader that attaching succeeded.
    return 1;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid,
                                                                            const IID& iid, void** object) {
    if (clsid != kTestCounterClsid)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new Factory;
    // The same pattern as in CreateInstance: if the query is refused, the Release below deletes
    // the factory.
    factory->AddRef();
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    // S_FALSE counts as a success code, so a caller has to compare with S_OK.
    return g_liveObjects == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) int testServerAttaches() {
    return g_attaches;
}
extern "C" __attribute__((visibility("default"))) const char* testServerLoadedAs() {
    return g_loadedAs.c_str();
}
