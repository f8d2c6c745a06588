#pragma once

// Registering the library as a COM in-process server and as an ASIO driver, which is how hosts find
// it: they list HKEY_LOCAL_MACHINE\SOFTWARE\ASIO and create the class named by each entry's "CLSID".
//
// Threads: the thread of the registration program; nothing else runs in the library meanwhile.

#include "platform/com/com.h"

#include <cstdint>

// Results of RegisterAsioDriver and UnregisterAsioDriver besides 0.
constexpr int32_t kRegisterModuleNotFound = -101;
constexpr int32_t kRegisterPathEmpty = -102;
constexpr int32_t kRegisterClsidTextFailed = -103;
constexpr int32_t kRegisterCodePageFailed = -104;
constexpr int32_t kRegisterWriteFailed = -105; // the registry refused a write

// Writes the class entries (left alone when already registered from the same path, rewritten from
// another path) and recreates the ASIO entry, which drops the driver's settings.
int32_t RegisterAsioDriver(const platform::CLSID& clsid, const char* fileName, const char* keyName,
                           const char* description, const char* threadingModel);
// Removes whatever of both entries exists; 0 also when nothing was registered.
int32_t UnregisterAsioDriver(const platform::CLSID& clsid, const char* fileName, const char* keyName);

// The bodies of DllRegisterServer and DllUnregisterServer: a failure is shown in a message box and
// answered with -1.
platform::HRESULT kzRegisterServer();
platform::HRESULT kzUnregisterServer();
