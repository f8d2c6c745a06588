#include "tests/support/riaa_install.h"

#include "platform/com/com.h"
#include "platform/com/module.h"
#include "platform/machine/machine.h"
#include "platform/riaa/riaa.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace arcus_test {

void installRiaaFilter(const std::string& library) {
    auto target = platform::Machine::current()->hostPath(riaa::kLibraryPath);
    ASSERT_FALSE(target.isError());
    // Replaced by a rename, never written over: the library may be loaded already, and a file
    // rewritten in place changes the code under its mapping.
    auto fresh = target.value();
    fresh += ".new";
    std::filesystem::copy_file(library, fresh, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(fresh, target.value());
    auto module = platform::loadLibrary(riaa::kLibraryPath);
    ASSERT_FALSE(module.isError());
    auto registerServer = reinterpret_cast<platform::HRESULT (*)()>(
        platform::getProcAddress(module.value(), "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    EXPECT_EQ(registerServer(), platform::S_OK);
    platform::freeLibrary(module.value());
}

} // namespace arcus_test
