// The exports of ARCUS12U.dll. Everything else in the library stays private to it (exports.map, and
// ARCUS12U.def on Windows). The system calls each of them with its own convention, PLATFORM_WINAPI.

#include "asio/kzclassfactory.h"
#include "asio/kzregistration.h"
#include "asio/kzserverstate.h"
#include "platform/machine/version.h"

#define ARCUS_EXPORT PLATFORM_EXPORT

// The loader calls this once after mapping the library and once before unmapping it. Thread
// notifications are left on: on Windows the statically linked runtime relies on them.
ARCUS_EXPORT int32_t PLATFORM_WINAPI DllMain(platform::Module instance, uint32_t reason, void*) {
    if (reason == platform::DLL_PROCESS_ATTACH) {
        platform::OsVersion version;
        uint32_t platformId = platform::getVersionEx(&version) ? version.platformId : 0;
        kzserver::setModule(instance, platformId);
    }
    return 1;
}

ARCUS_EXPORT platform::HRESULT PLATFORM_WINAPI DllGetClassObject(const platform::CLSID& clsid,
                                                                 const platform::IID& iid, void** object) {
    return kzGetClassObject(clsid, iid, object);
}

ARCUS_EXPORT platform::HRESULT PLATFORM_WINAPI DllCanUnloadNow() {
    return kzserver::canUnloadNow() ? platform::S_OK : platform::S_FALSE;
}

ARCUS_EXPORT platform::HRESULT PLATFORM_WINAPI DllRegisterServer() {
    return kzRegisterServer();
}

ARCUS_EXPORT platform::HRESULT PLATFORM_WINAPI DllUnregisterServer() {
    return kzUnregisterServer();
}
