/*
 * Tests creating COM objects from a server library that is found through the registry, loaded on
 * demand and unloaded again. The fixture sets up a temporary machine with the library on its C:
 * drive. A test then registers a path and calls coCreateInstance, or loads the library by hand.
 * The server's own exports tell how often it was attached and under which path.
 */
#include "platform/com/activation.h"
#include "platform/com/module.h"
#include "platform/registry/registry.h"
#include "tests/platform/com/testserver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace platform;

namespace {

constexpr const char* kServerPath = "C:\\Program Files\\Test\\TESTSRV.dll";

// A machine with the test server copied onto its C: drive, registered or not.
class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        auto folder = m_machine.machine().driveC() / "Program Files" / "Test";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(TEST_SERVER_LIBRARY, folder / "TESTSRV.dll");
    }

    // Writes the path as the default value of the class's InprocServer32 key. The file is not
    // looked for here, so a test can register a path that leads nowhere.
    void registerServer(const std::string& path) {
        using namespace registry;
        Key key = nullptr;
        ASSERT_EQ(createKey(HKEY_CLASSES_ROOT,
                            "CLSID\\" + guidToString(kTestCounterClsid) + "\\InprocServer32", &key),
                  kSuccess);
        // The size includes the terminating zero, which is part of a registry string.
        ASSERT_EQ(setValue(key, "", ValueType::Sz, path.c_str(), static_cast<std::uint32_t>(path.size() + 1)),
                  kSuccess);
        closeKey(key);
    }

    // Finds the server only if it is already loaded and gives null otherwise, so asking does not
    // change what is being tested.
    template <typename T> T serverExport(const char* name) {
        Module module = getModuleHandle("testsrv.DLL");
        return module ? reinterpret_cast<T>(getProcAddress(module, name)) : nullptr;
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(Activation, UnregisteredClassOrMissingLibraryFails) {
    // Starts as non-null to show that a failed call clears the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(coCreateInstance(kTestCounterClsid, nullptr, kTestCounterClsid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    registerServer("C:\\Nowhere\\TESTSRV.dll");
    EXPECT_EQ(coCreateInstance(kTestCounterClsid, nullptr, kTestCounterClsid, &object),
              HRESULT_MOD_NOT_FOUND);
    // The registered path still leads nowhere, so E_POINTER shows that the missing output pointer
    // is noticed before the library is looked for.
    EXPECT_EQ(coCreateInstance(kTestCounterClsid, nullptr, kTestCounterClsid, nullptr), E_POINTER);
}

TEST_F(Activation, LoadsOnceAndUnloadsOnlyWhenTheServerAgrees) {
    registerServer("c:\\program files\\test\\testsrv.dll"); // paths map without regard to case
    ITestCounter* first = nullptr;
    ITestCounter* second = nullptr;
    ASSERT_EQ(
        coCreateInstance(kTestCounterClsid, nullptr, kTestCounterClsid, reinterpret_cast<void**>(&first)),
        S_OK);
    // Asking for IUnknown yet storing an ITestCounter pointer works because that interface derives
    // from IUnknown alone and the server returns the same pointer for both ids.
    ASSERT_EQ(coCreateInstance(kTestCounterClsid, nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)),
              S_OK);
    EXPECT_EQ(first->increment(), 1);
    EXPECT_EQ(first->increment(), 2);
    EXPECT_NE(first, second);

    auto attaches = serverExport<int (*)()>("testServerAttaches");
    ASSERT_NE(attaches, nullptr);
    EXPECT_EQ(attaches(), 1);
    auto loadedAs = serverExport<const char* (*)()>("testServerLoadedAs");
    EXPECT_STREQ(loadedAs(), "c:\\program files\\test\\testsrv.dll");

    void* refused = nullptr;
    // The object made for this request is destroyed when it refuses the interface. If it stayed
    // alive, the server would not agree to unload at the end.
    EXPECT_EQ(coCreateInstance(kTestCounterClsid, nullptr, IID_IClassFactory, &refused), E_NOINTERFACE);

    first->Release();
    coFreeUnusedLibraries();
    EXPECT_NE(getModuleHandle("TESTSRV.dll"), nullptr); // `second` still lives
    // This drops the last live object, so the next call may unload the library.
    second->Release();
    coFreeUnusedLibraries();
    EXPECT_EQ(getModuleHandle("TESTSRV.dll"), nullptr);
}

TEST_F(Activation, LoadLibraryCountsReferencesAcrossSpellings) {
    auto first = loadLibrary(kServerPath);
    ASSERT_FALSE(first.isError()) << first.error().message();
    // Different case and a ".." step still lead to the same file. The module keeps the name it was
    // first loaded under.
    auto second = loadLibrary("C:\\PROGRAM FILES\\TEST\\..\\Test\\testsrv.dll");
    ASSERT_FALSE(second.isError());
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(getModuleFileName(first.value()), kServerPath);
    EXPECT_EQ(getModuleHandle("TESTSRV.dll"), first.value());
    auto attaches = serverExport<int (*)()>("testServerAttaches");
    ASSERT_NE(attaches, nullptr);
    EXPECT_EQ(attaches(), 1);

    EXPECT_TRUE(freeLibrary(first.value()));
    // Two loads need two frees, so the library is still there after the first.
    EXPECT_EQ(getModuleHandle("TESTSRV.dll"), first.value());
    EXPECT_TRUE(freeLibrary(second.value()));
    EXPECT_EQ(getModuleHandle("TESTSRV.dll"), nullptr);
    // The handle no longer names a loaded module, and the call must report that.
    EXPECT_FALSE(freeLibrary(second.value()));
    EXPECT_TRUE(loadLibrary("C:\\Program Files\\Test\\absent.dll").isError());
}

TEST_F(Activation, LibraryMappedByTheProcessItselfIsFoundUnderItsZPath) {
    // Loads the library behind the module functions' back, so getModuleHandle has to discover it
    // among what the process has mapped.
    void* mapped = dlopen(TEST_SERVER_LIBRARY, RTLD_NOW);
    ASSERT_NE(mapped, nullptr);
    Module module = getModuleHandle("TestSrv.dll");
    ASSERT_NE(module, nullptr);
    // The library is used from its build location, not from the copy on C:, so its path falls
    // under Z:. The canonical form resolves links before the two names are compared.
    auto expected = m_machine.machine().windowsPath(std::filesystem::canonical(TEST_SERVER_LIBRARY));
    EXPECT_EQ(getModuleFileName(module), expected);
    EXPECT_EQ(expected.substr(0, 3), "Z:\\");
    EXPECT_NE(getProcAddress(module, "DllGetClassObject"), nullptr);
    // Not ours to unload: it stays for the process.
    EXPECT_TRUE(freeLibrary(module));
    EXPECT_EQ(getModuleHandle("TESTSRV.dll"), module);
    // Balances the dlopen above.
    dlclose(mapped);
}

TEST(ClsidText, IsBracedUpperCase) {
    std::string text;
    ASSERT_EQ(stringFromClsid(kTestCounterClsid, &text), S_OK);
    EXPECT_EQ(text, "{6D1C7C4E-2F1B-4C8A-9E35-0B7A51C2D901}");
    // The string still holds the first id, so this also shows that the text is replaced, not added
    // to.
    EXPECT_EQ(stringFromClsid(IID_IClassFactory, &text), S_OK);
    EXPECT_EQ(text, "{00000001-0000-0000-C000-000000000046}");
}

} // namespace
