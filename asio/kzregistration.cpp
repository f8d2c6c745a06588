/*
 * Writes and removes the two registry trees that make the driver known: the COM class under
 * HKEY_CLASSES_ROOT and the entry under SOFTWARE\ASIO, where ASIO hosts look for drivers and find
 * the class identifier. Registering and unregistering both start with identify, whose result names
 * the keys to work on. Registering keeps a class entry that already has this library's path but
 * rebuilds the ASIO entry each time. Codes other than 0 travel up to the two server functions,
 * which show them in a message box and return -1.
 */
#include "asio/kzregistration.h"

#include "asio/kzdriverid.h"
#include "asio/kzregistrykey.h"
#include "kztools/inc/kzstring.h"
#include "platform/com/module.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"

#include <cctype>
#include <string>
#include <vector>

using namespace platform::registry;

namespace {

// Counts the terminator, so a library path keeps at most 359 characters.
constexpr std::size_t kMaxPath = 360;
constexpr std::size_t kMaxClsidText = 100;

struct Identity {
    std::string path;      // the library's full path, lower case
    std::string clsidText; // braced
};

std::string lowerCase(std::string text) {
    // The unsigned cast is needed because tolower is undefined for negative values, which a plain
    // char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int32_t identify(const platform::CLSID& clsid, const char* fileName, Identity* identity) {
    // Finds a library already loaded in this process and does not load it, so registering and
    // unregistering work only from a process that has it.
    platform::Module module = platform::getModuleHandle(fileName);
    if (!module)
        return kRegisterModuleNotFound;
    std::string path = platform::getModuleFileName(module);
    if (path.size() >= kMaxPath)
        path.resize(kMaxPath - 1);
    if (path.empty())
        return kRegisterPathEmpty;
    identity->path = lowerCase(path);
    if (platform::stringFromClsid(clsid, &identity->clsidText) != platform::S_OK)
        return kRegisterClsidTextFailed;
    // The 1 is for the terminator. A braced identifier has 38 characters, well within the limit.
    if (identity->clsidText.size() + 1 > kMaxClsidText)
        return kRegisterCodePageFailed;
    return 0;
}

bool keyExists(Key root, const std::string& path) {
    Key key = nullptr;
    // Existing means that it can be opened: a key that refuses access counts as missing.
    if (openKey(root, path, &key) != kSuccess)
        return false;
    closeKey(key);
    return true;
}

// Collects all names and closes the key before the caller deletes anything, since deleting while
// enumerating would shift the indexes and skip keys. A key that cannot be opened gives an empty
// list.
std::vector<std::string> subKeyNames(Key root, const std::string& path) {
    std::vector<std::string> names;
    Key key = nullptr;
    if (openKey(root, path, &key) != kSuccess)
        return names;
    char name[kMaxPath + 1];
    for (uint32_t index = 0;; ++index) {
        // Reset each round, as enumKey replaces it with the length of the name found.
        uint32_t size = sizeof name;
        if (enumKey(key, index, name, &size) != kSuccess)
            break;
        names.emplace_back(name, size);
    }
    closeKey(key);
    return names;
}

// Deepest keys first, the named key last: the registry refuses to delete a key with subkeys.
bool deleteKeyTree(Key root, const std::string& path) {
    for (const auto& name : subKeyNames(root, path))
        deleteKeyTree(root, path + "\\" + name);
    // The results for the subkeys need no check: one that remains makes this last delete fail.
    return deleteKey(root, path) == kSuccess;
}

bool writeString(Key root, const std::string& path, const char* name, const std::string& data) {
    Key key = nullptr;
    if (createKey(root, path, &key) != kSuccess)
        return false;
    // The extra byte stores the terminating zero that a registry string includes.
    Status status = setValue(key, name, ValueType::Sz, data.c_str(), static_cast<uint32_t>(data.size() + 1));
    // The status is kept aside so that the key is closed after a failed write too.
    closeKey(key);
    return status == kSuccess;
}

// The registered library path in lower case; empty when there is none.
std::string registeredPath(const std::string& classKey) {
    Key key = nullptr;
    if (openKey(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", &key) != kSuccess)
        return {};
    char data[kMaxPath] = {};
    // One byte less than the zeroed array, so the text stays terminated even if the stored value
    // has no terminator.
    uint32_t size = sizeof data - 1;
    ValueType type = ValueType::None;
    Status status = queryValue(key, "", &type, data, &size);
    closeKey(key);
    // A value of any other type counts as no path, which makes the caller rebuild the class entry.
    return status == kSuccess && type == ValueType::Sz ? lowerCase(data) : std::string();
}

bool writeClassEntries(const std::string& classKey, const Identity& identity, const char* description,
                       const char* threadingModel) {
    std::string server = classKey + "\\InprocServer32";
    // Stops at the first failed write; what was written before it stays.
    return writeString(HKEY_CLASSES_ROOT, classKey, "", description) &&
           writeString(HKEY_CLASSES_ROOT, server, "", identity.path) &&
           writeString(HKEY_CLASSES_ROOT, server, "ThreadingModel", threadingModel);
}

void showFailure(const char* pattern, int32_t code) {
    KzString text;
    text.format(pattern, code);
    platform::showMessageBox(0, text.c_str(), kArcusDriverName, platform::mb::kOk);
}

} // namespace

int32_t RegisterAsioDriver(const platform::CLSID& clsid, const char* fileName, const char* keyName,
                           const char* description, const char* threadingModel) {
    Identity identity;
    if (int32_t code = identify(clsid, fileName, &identity))
        return code;
    std::string classKey = "CLSID\\" + identity.clsidText;
    // Both paths are in lower case, so a difference in case alone does not cause a rewrite.
    bool current = keyExists(HKEY_CLASSES_ROOT, classKey) && registeredPath(classKey) == identity.path;
    if (!current) {
        // An entry with another path is removed whole, so none of its old values or subkeys
        // survive beside the new ones.
        if (keyExists(HKEY_CLASSES_ROOT, classKey))
            deleteKeyTree(HKEY_CLASSES_ROOT, classKey);
        if (!writeClassEntries(classKey, identity, description, threadingModel))
            return kRegisterWriteFailed;
    }
    std::string driverKey = std::string("SOFTWARE\\ASIO\\") + keyName;
    if (keyExists(HKEY_LOCAL_MACHINE, driverKey))
        deleteKeyTree(HKEY_LOCAL_MACHINE, driverKey);
    // The identifier text is the link between the trees: it is also the name of the class key
    // written above.
    if (!writeString(HKEY_LOCAL_MACHINE, driverKey, "CLSID", identity.clsidText) ||
        !writeString(HKEY_LOCAL_MACHINE, driverKey, "Description", description))
        return kRegisterWriteFailed;
    return 0;
}

int32_t UnregisterAsioDriver(const platform::CLSID& clsid, const char* fileName, const char* keyName) {
    Identity identity;
    // Only the identifier text is used here, yet a failure to find the library still ends the call
    // before any key is deleted.
    if (int32_t code = identify(clsid, fileName, &identity))
        return code;
    std::string classKey = "CLSID\\" + identity.clsidText;
    if (keyExists(HKEY_CLASSES_ROOT, classKey))
        deleteKeyTree(HKEY_CLASSES_ROOT, classKey);
    std::string driverKey = std::string("SOFTWARE\\ASIO\\") + keyName;
    // Missing keys are no error, so unregistering twice returns 0 both times.
    if (keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO") && keyExists(HKEY_LOCAL_MACHINE, driverKey))
        deleteKeyTree(HKEY_LOCAL_MACHINE, driverKey);
    return 0;
}

platform::HRESULT kzRegisterServer() {
    KzRegistryKey::ensureKey("SOFTWARE\\ASIO");
    // The driver name serves as both the key name under SOFTWARE\ASIO and the description.
    int32_t code = RegisterAsioDriver(kArcusDriverClsid, kArcusLibraryFileName, kArcusDriverName,
                                      kArcusDriverName, kArcusThreadingModel);
    if (code == 0)
        return platform::S_OK;
    showFailure("Register Server failed ! (%d)", code);
    // Negative, so COM's usual failure test recognises it; the code itself appears only in the
    // message box.
    return -1;
}

platform::HRESULT kzUnregisterServer() {
    int32_t code = UnregisterAsioDriver(kArcusDriverClsid, kArcusLibraryFileName, kArcusDriverName);
    if (code == 0)
        return platform::S_OK;
    showFailure("Unregister Server failed ! (%d)", code);
    return -1;
}
