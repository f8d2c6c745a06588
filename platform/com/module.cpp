// The one place of the platform that maps libraries into the process.

#include "platform/com/module.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/files.h"
#include "platform/files/sharelock.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// One entry of the module table. Its address is the Module handle that callers hold.
struct platform::ModuleObject {
    fs::path file;           // canonical host path; identifies the module
    std::string windowsPath; // as the first loader named it
    void* handle = nullptr;
    // Calls of loadLibrary not yet matched by freeLibrary; has no effect on a pinned module.
    int references = 0;
    bool pinned = false; // mapped by the process itself: never unloaded here
    int imageFd = -1;    // holds the file open as a mapped image: readable, not writable, by others
};

namespace platform {

namespace {

// Recursive because DllMain runs while it is held and may call loadLibrary or getProcAddress on
// the same thread, which would deadlock on a plain mutex.
std::recursive_mutex g_mutex;
// Entries sit behind unique_ptr so that a handle, being the entry's address, stays valid when the
// vector grows or another entry is erased.
std::vector<std::unique_ptr<ModuleObject>>& modules() {
    static auto* table = new std::vector<std::unique_ptr<ModuleObject>>; // lives as long as the mappings
    return *table;
}

constexpr std::uint32_t kModuleNotFound = 126; // ERROR_MOD_NOT_FOUND

ModuleObject* findByFile(const fs::path& file) {
    for (auto& m : modules())
        if (m->file == file)
            return m.get();
    return nullptr;
}

// Compares addresses without dereferencing the argument, so a null or already freed handle can be
// looked up without touching its memory.
ModuleObject* findModule(Module module) {
    for (auto& m : modules())
        if (m.get() == module)
            return m.get();
    return nullptr;
}

// A module without a DllMain export counts as accepting.
bool callDllMain(ModuleObject& module, std::uint32_t reason) {
    auto entry = reinterpret_cast<DllMainFunction>(dlsym(module.handle, "DllMain"));
    return !entry || entry(&module, reason, nullptr) != 0;
}

// A loaded module's file is open as the system's loader keeps it: others may read and rename it,
// nobody may write or delete it.
void holdImage(ModuleObject& module) {
    module.imageFd = ::open(module.file.c_str(), O_RDONLY | O_CLOEXEC);
    // When the claim is refused the module stays loaded without a held descriptor, and the -1
    // tells unload that there is nothing to close.
    if (module.imageFd >= 0 &&
        !files::claimShare(module.imageFd, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE)) {
        ::close(module.imageFd);
        module.imageFd = -1;
    }
}

// Expects g_mutex to be held. The erase destroys the ModuleObject, so it comes last, and the
// pointer is dead on return.
void unload(ModuleObject* module) {
    if (module->imageFd >= 0)
        ::close(module->imageFd);
    dlclose(module->handle);
    auto& table = modules();
    table.erase(std::remove_if(table.begin(), table.end(), [&](auto& m) { return m.get() == module; }),
                table.end());
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string windowsFileName(const std::string& windowsPath) {
    // Either separator ends the directory part: C:\Bin/x.dll gives x.dll, and a bare name comes
    // back whole.
    auto slash = windowsPath.find_last_of("\\/");
    return slash == std::string::npos ? windowsPath : windowsPath.substr(slash + 1);
}

// A library the process mapped without us (linked in, or opened directly).
Module adoptMappedLibrary(const std::string& fileName) {
    fs::path found;
    // dl_iterate_phdr takes a plain function pointer, so the lambda captures nothing and gets the
    // wanted name and the result slot through data. Returning 1 ends the walk at the first match.
    auto visit = [](dl_phdr_info* info, size_t, void* data) -> int {
        auto& [name, path] = *static_cast<std::pair<const std::string*, fs::path*>*>(data);
        if (!info->dlpi_name || !*info->dlpi_name)
            return 0;
        fs::path file(info->dlpi_name);
        if (!sameIgnoringCase(file.filename().string(), *name))
            return 0;
        *path = file;
        return 1;
    };
    std::pair<const std::string*, fs::path*> query{&fileName, &found};
    dl_iterate_phdr(visit, &query);
    Machine* machine = Machine::current();
    if (found.empty() || !machine)
        return nullptr;
    std::error_code ec;
    // Entries are identified by canonical path; without resolving symlinks here, one library could
    // get two entries.
    fs::path file = fs::canonical(found, ec);
    if (ec)
        return nullptr;
    // The file can be in the table although the search by name missed it, for instance when it was
    // loaded through a symlink with another name.
    if (ModuleObject* known = findByFile(file))
        return known;
    // RTLD_NOLOAD gives a handle only for a library that is still mapped, so one that was unmapped
    // since the walk yields null instead of being loaded again.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto module = std::make_unique<ModuleObject>();
    module->file = file;
    module->windowsPath = machine->windowsPath(file);
    module->handle = handle;
    // The reference count stays 0 here, which is harmless because freeLibrary tests this flag
    // before it counts down.
    module->pinned = true;
    modules().push_back(std::move(module));
    return modules().back().get();
}

} // namespace

ErrorOr<Module> loadLibrary(const std::string& windowsPath) {
    Machine* machine = Machine::current();
    if (!machine)
        return Error("no machine is open");
    auto mapped = machine->hostPath(windowsPath);
    if (mapped.isError()) {
        setLastError(kModuleNotFound);
        return mapped.releaseError();
    }
    std::error_code ec;
    fs::path file = fs::canonical(mapped.value(), ec);
    if (ec || !fs::is_regular_file(file)) {
        setLastError(kModuleNotFound);
        return Error("the module \"" + windowsPath + "\" does not exist");
    }
    std::lock_guard lock(g_mutex);
    if (ModuleObject* known = findByFile(file)) {
        // A repeated load only counts up; DllMain is not called again.
        ++known->references;
        return known;
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        setLastError(kModuleNotFound);
        // Reading dlerror also clears the message, so the result is kept rather than fetched
        // twice.
        const char* why = dlerror();
        return Error("the module \"" + windowsPath + "\" failed to load: " + (why ? why : "unknown reason"));
    }
    auto owned = std::make_unique<ModuleObject>();
    owned->file = file;
    owned->windowsPath = windowsPath;
    owned->handle = handle;
    owned->references = 1;
    ModuleObject* module = owned.get();
    holdImage(*module);
    // Entered before DllMain runs, so that DllMain can already use its own handle with the
    // functions here. The raw pointer survives the move, since only ownership changes hands.
    modules().push_back(std::move(owned));
    if (!callDllMain(*module, DLL_PROCESS_ATTACH)) {
        unload(module);
        setLastError(ERROR_GEN_FAILURE);
        return Error("the module \"" + windowsPath + "\" refused to initialise");
    }
    return module;
}

bool freeLibrary(Module handle) {
    std::lock_guard lock(g_mutex);
    ModuleObject* module = findModule(handle);
    if (!module) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // After two loads the first call lowers the count from 2 to 1 and returns here; the second
    // reaches 0 and goes on to detach and unload.
    if (module->pinned || --module->references > 0)
        return true;
    callDllMain(*module, DLL_PROCESS_DETACH);
    unload(module);
    return true;
}

Module getModuleHandle(const std::string& fileName) {
    std::lock_guard lock(g_mutex);
    for (auto& m : modules())
        if (sameIgnoringCase(windowsFileName(m->windowsPath), fileName))
            return m.get();
    if (Module adopted = adoptMappedLibrary(fileName))
        return adopted;
    setLastError(kModuleNotFound);
    return nullptr;
}

std::string getModuleFileName(Module handle) {
    if (!handle) {
        Machine* machine = Machine::current();
        std::error_code ec;
        // The link leads to the running executable's host path. If it cannot be read, or no
        // machine is current, the answer is an empty string.
        fs::path program = fs::read_symlink("/proc/self/exe", ec);
        return machine && !ec ? machine->windowsPath(program) : std::string();
    }
    std::lock_guard lock(g_mutex);
    ModuleObject* module = findModule(handle);
    return module ? module->windowsPath : std::string();
}

void* getProcAddress(Module handle, const char* name) {
    std::lock_guard lock(g_mutex);
    ModuleObject* module = findModule(handle);
    if (!module || !name)
        return nullptr;
    return dlsym(module->handle, name);
}

} // namespace platform
