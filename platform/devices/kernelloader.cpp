// Loading the simulated kernel: the one place of the device layer that uses the dynamic loader.

#include "platform/base/libraryfolder.h"
#include "platform/devices/devicetree.h"

#include <dlfcn.h>
#include <mutex>

namespace platform::devices {

namespace {

std::mutex g_startMutex;
bool g_started = false;
thread_local bool t_attaching = false;

void loadSimulation() {
    auto library = platformLibraryFolder() / "libarcus_sim.so";
    // Kept loaded for the life of the process: its drivers stay registered.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        return; // no simulated kernel: a machine without devices
    using Attach = void (*)();
    if (auto attach = reinterpret_cast<Attach>(dlsym(handle, "arcusSimAttach")))
        attach();
}

} // namespace

void startKernel() {
    // The attach call itself enumerates and adds devices, which lands here again.
    if (t_attaching)
        return;
    std::lock_guard lock(g_startMutex);
    if (g_started)
        return;
    g_started = true;
    t_attaching = true;
    loadSimulation();
    t_attaching = false;
}

} // namespace platform::devices
