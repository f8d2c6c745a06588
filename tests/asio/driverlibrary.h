#pragma once

// A fresh machine with the driver library copied onto its C: drive, loaded the way the
// registration program loads it. Tests that create drivers register it first.

#include "asio/kzdriverid.h"
#include "platform/asio/asio.h"
#include "platform/com/activation.h"
#include "platform/com/module.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace arcus_test {

inline constexpr const char* kSystemLibraryPath = "C:\\WINDOWS\\SYSTEM32\\ARCUS12U.dll";

class DriverLibrary : public ::testing::Test {
protected:
    // Copies the library to `windowsPath` (inside C:) and loads it from there.
    platform::Module load(const std::string& windowsPath = kSystemLibraryPath) {
        auto file = m_machine.machine().hostPath(windowsPath);
        EXPECT_FALSE(file.isError());
        std::filesystem::create_directories(file.value().parent_path());
        std::filesystem::copy_file(ARCUS_DRIVER_LIBRARY, file.value(),
                                   std::filesystem::copy_options::overwrite_existing);
        auto module = platform::loadLibrary(windowsPath);
        EXPECT_FALSE(module.isError()) << module.error().message();
        return module.isError() ? nullptr : module.value();
    }

    template <typename Function> Function entry(platform::Module module, const char* name) {
        auto function = reinterpret_cast<Function>(platform::getProcAddress(module, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    platform::HRESULT call(platform::Module module, const char* name) {
        return entry<platform::HRESULT (*)()>(module, name)();
    }

    // Registers from the system folder and keeps the library loaded for the test.
    void registerDriver() {
        m_module = load();
        ASSERT_NE(m_module, nullptr);
        ASSERT_EQ(call(m_module, "DllRegisterServer"), platform::S_OK);
    }

    IASIO* createDriver() {
        IASIO* driver = nullptr;
        platform::HRESULT result = platform::coCreateInstance(kArcusDriverClsid, nullptr, kArcusDriverClsid,
                                                              reinterpret_cast<void**>(&driver));
        EXPECT_EQ(result, platform::S_OK);
        return driver;
    }

    void TearDown() override {
        if (m_module)
            platform::freeLibrary(m_module);
        platform::coFreeUnusedLibraries();
    }

    TempMachine m_machine;
    platform::Module m_module = nullptr;
};

} // namespace arcus_test
