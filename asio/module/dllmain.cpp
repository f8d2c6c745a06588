// The exports of ARCUS12U.dll. Everything else in the library stays private to it (exports.map).

#include "asio/kzclassfactory.h"
#include "asio/kzregistration.h"
#include "asio/kzserverstate.h"
#include "platform/machine/version.h"

#define ARCUS_EXPORT extern "C" __attribute__((visibility("default")))

// The loader calls this once after mapping the library and once before unmapping it. The platform
// sends no thread notifications, so there are none to turn off.
ARCUS_EXPORT int32_t DllMain(platform::Module instance, uint32_t reason, void*) {
    if (reason == platform::DLL_PROCESS_ATTACH) {
        platform::OsVersion version;
        uint32_t platformId = platform::getVersionEx(&version) ? version.platformId : 0;
        kzserver::setModule(instance, platformId);
    }
    return 1;
}

ARCUS_EXPORT platform::HRESULT DllGetClassObject(const platform::CLSID& clsid, const platform::IID& iid,
                                                 void** object) {
    return kzGetClassObject(clsid, iid, object);
}

ARCUS_EXPORT platform::HRESULT DllCanUnloadNow() {
    return kzserver::canUnloadNow() ? platform::S_OK : platform::S_FALSE;
}

ARCUS_EXPORT platform::HRESULT DllRegisterServer() {
    return kzRegisterServer();
}

ARCUS_EXPORT platform::HRESULT DllUnregisterServer() {
    return kzUnregisterServer();
}
