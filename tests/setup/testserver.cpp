// A server whose registration goes wrong, for the installer's tests. DllRegisterServer registers a
// class and an ASIO driver entry as a server does, and then reports failure. Built a second time
// with TESTSERVER_SLOW, it takes a while before it registers and then succeeds: a registration
// still at work when the Setup that started it is killed.

#include "platform/registry/registry.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

using namespace platform::registry;

constexpr const char* kClassKey = "SOFTWARE\\Classes\\CLSID\\{5B0E6A21-0C7D-4E1A-9F3B-7A2D8C4E6F10}";
constexpr const char* kAsioKey = "SOFTWARE\\ASIO\\Test Server";

void write(const std::string& path, const char* name, const std::string& text) {
    Key key = nullptr;
    if (createKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
        return;
    setValue(key, name, ValueType::Sz, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    closeKey(key);
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
#if TESTSERVER_SLOW
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
#endif
    write(std::string(kClassKey) + "\\InprocServer32", "", "c:\\windows\\kelvarinwerk\\arcus12u.dll");
    write(kAsioKey, "CLSID", "{5B0E6A21-0C7D-4E1A-9F3B-7A2D8C4E6F10}");
#if TESTSERVER_SLOW
    return 0;
#else
    return static_cast<std::int32_t>(0x80004005); // E_FAIL
#endif
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
    deleteTree(HKEY_LOCAL_MACHINE, kClassKey);
    deleteTree(HKEY_LOCAL_MACHINE, kAsioKey);
    return 0;
}
