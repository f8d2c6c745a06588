/*
 * Runs the driver library's registration entry points against the simulated registry and reads
 * back the COM class under the class root and the driver's entry under the ASIO key. Most tests
 * load the library first, since registration takes the path it writes from the loaded module; the
 * last one leaves it unloaded to reach the failure path. Planted values show which keys a second
 * registration keeps, rewrites or deletes.
 */
#include "asio/kzregistration.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "tests/asio/driverlibrary.h"

using namespace platform;
using namespace platform::registry;

namespace {

const std::string kClassKey = "CLSID\\" + guidToString(kArcusDriverClsid);
constexpr const char* kDriverKey = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO";

// Failures come back as marker texts, so a comparison that fails shows whether the key was absent
// or the value was absent or not a string. An empty name reads the key's default value.
std::string readString(Key root, const std::string& path, const char* name) {
    Key key = nullptr;
    if (openKey(root, path, &key) != kSuccess)
        return "<no key>";
    char data[400] = {};
    // One byte is held back so that the zeroed array always ends the text, even if the value is
    // stored without a terminator.
    uint32_t size = sizeof data - 1;
    ValueType type = ValueType::None;
    Status status = queryValue(key, name, &type, data, &size);
    closeKey(key);
    return status == kSuccess && type == ValueType::Sz ? data : "<no value>";
}

// The size is fixed at 2 bytes, so text must be a single character and its terminator. A failed
// check leaves only this helper, not the calling test.
void writeString(Key root, const std::string& path, const char* name, const char* text) {
    Key key = nullptr;
    ASSERT_EQ(createKey(root, path, &key), kSuccess);
    ASSERT_EQ(setValue(key, name, ValueType::Sz, text, 2), kSuccess);
    closeKey(key);
}

bool exists(Key root, const std::string& path) {
    Key key = nullptr;
    if (openKey(root, path, &key) != kSuccess)
        return false;
    closeKey(key);
    return true;
}

using Registration = arcus_test::DriverLibrary;

TEST_F(Registration, WritesTheClassAndTheAsioEntry) {
    Module module = load();
    ASSERT_EQ(call(module, "DllRegisterServer"), S_OK);
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey, ""), "Arcus 12 USB ASIO");
    // The path is expected in lower case, however the module's path was spelled when it was
    // loaded.
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", ""),
              "c:\\windows\\system32\\arcus12u.dll");
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, kDriverKey, "CLSID"), guidToString(kArcusDriverClsid));
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, kDriverKey, "Description"), "Arcus 12 USB ASIO");
    EXPECT_TRUE(recordedMessageBoxes().empty());
    freeLibrary(module);
}

TEST_F(Registration, AgainFromTheSamePathKeepsTheClassAndDropsTheSettings) {
    Module module = load();
    ASSERT_EQ(call(module, "DllRegisterServer"), S_OK);
    // Registration does not write this value itself, so it survives only if the class key is left
    // in place and not deleted and made anew.
    writeString(HKEY_CLASSES_ROOT, kClassKey, "Marker", "x");
    // Creating this deep key also creates Settings above it, and the whole branch has to be gone
    // after the second call.
    writeString(HKEY_LOCAL_MACHINE, std::string(kDriverKey) + "\\Settings\\TarvoSettings", "Level", "x");
    ASSERT_EQ(call(module, "DllRegisterServer"), S_OK);
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey, "Marker"), "x");
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, std::string(kDriverKey) + "\\Settings"));
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, kDriverKey, "CLSID"), guidToString(kArcusDriverClsid));
    freeLibrary(module);
}

TEST_F(Registration, FromAnotherPathRewritesTheClass) {
    Module first = load();
    ASSERT_EQ(call(first, "DllRegisterServer"), S_OK);
    // A subkey from the earlier registration shows whether the old class tree is removed or just
    // written over.
    writeString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32\\Stale", "Marker", "x");
    freeLibrary(first);

    Module second = load("C:\\Program Files\\Arcus\\ARCUS12U.dll");
    ASSERT_EQ(call(second, "DllRegisterServer"), S_OK);
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", ""),
              "c:\\program files\\arcus\\arcus12u.dll");
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32\\Stale"));
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClassKey, ""), "Arcus 12 USB ASIO");
    freeLibrary(second);
}

TEST_F(Registration, UnregisterRemovesBothEntriesAndAcceptsNothingRegistered) {
    Module module = load();
    // Unregistering must succeed with nothing there, both before the first registration and again
    // after the entries have been removed.
    EXPECT_EQ(call(module, "DllUnregisterServer"), S_OK);
    ASSERT_EQ(call(module, "DllRegisterServer"), S_OK);
    // The neighbour proves that only this driver's key is deleted and not the ASIO key they share.
    writeString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\Other Driver", "CLSID", "x");
    EXPECT_EQ(call(module, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, kDriverKey));
    EXPECT_TRUE(exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\Other Driver"));
    EXPECT_EQ(call(module, "DllUnregisterServer"), S_OK);
    EXPECT_TRUE(recordedMessageBoxes().empty());
    freeLibrary(module);
}

TEST_F(Registration, WithoutTheLoadedLibraryFailsWithAMessage) {
    // The library is not loaded in this process, so there is no module to register.
    EXPECT_EQ(RegisterAsioDriver(kArcusDriverClsid, kArcusLibraryFileName, "K", "D", "Apartment"),
              kRegisterModuleNotFound);
    EXPECT_EQ(UnregisterAsioDriver(kArcusDriverClsid, kArcusLibraryFileName, "K"), kRegisterModuleNotFound);
    // These wrappers turn the detailed code into -1 and report it in a message box, where it
    // appears as -101. The two direct calls above show none, so four failures leave two boxes.
    EXPECT_EQ(kzRegisterServer(), -1);
    EXPECT_EQ(kzUnregisterServer(), -1);
    auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Register Server failed ! (-101)");
    EXPECT_EQ(boxes[1].text, "Unregister Server failed ! (-101)");
    EXPECT_EQ(boxes[0].caption, "Arcus 12 USB ASIO");
    EXPECT_EQ(boxes[0].buttons, "ok");
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\K"));
}

} // namespace
