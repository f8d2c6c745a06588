/*
 * Maps service names to registered drivers and passes opens and removal notices on to them. The
 * driver pointer is copied out under the lock and called after its release, so a driver may call
 * back into this registry; the pointer is good only while the driver object lives. After
 * openOnDriver has produced a file, trackDriverFile lists the DeviceFile around it, and
 * unregisterDriver uses that list to detach what is still open.
 */
#include "platform/devices/driver.h"

#include "platform/base/winerror.h"
#include "platform/devices/devicefile.h"
#include "platform/devices/tree_internal.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform::devices {

namespace {

struct Registration {
    DeviceDriver* driver = nullptr;
    // Weak, so that the list does not keep a closed file alive.
    std::vector<std::weak_ptr<DeviceFile>> files;
};

struct Drivers {
    std::mutex mutex;
    std::map<std::string, Registration> byService;
};

Drivers& drivers() {
    static Drivers* instance = new Drivers; // never destroyed: drivers unregister during exit
    return *instance;
}

DeviceDriver* findDriver(const std::string& service) {
    auto& d = drivers();
    std::lock_guard lock(d.mutex);
    auto it = d.byService.find(service);
    return it == d.byService.end() ? nullptr : it->second.driver;
}

} // namespace

bool registerDriver(const std::string& service, DeviceDriver* driver) {
    if (!driver)
        return false;
    auto& d = drivers();
    std::lock_guard lock(d.mutex);
    // emplace leaves an existing entry untouched, so a second registration fails and the first
    // driver keeps its files.
    return d.byService.emplace(service, Registration{driver, {}}).second;
}

void unregisterDriver(const std::string& service) {
    std::vector<std::shared_ptr<DriverFile>> leaving;
    {
        auto& d = drivers();
        std::lock_guard lock(d.mutex);
        auto it = d.byService.find(service);
        if (it == d.byService.end())
            return;
        for (auto& weak : it->second.files) {
            // A file that is already closed fails to lock and has nothing to detach.
            if (auto file = weak.lock())
                leaving.push_back(file->detach());
        }
        d.byService.erase(it);
    }
    // The driver's files close here, outside the lock, while its code is still loaded.
}

std::unique_ptr<DriverFile> openOnDriver(const std::string& service, std::uint32_t devInst,
                                         const std::string& subPath, std::uint32_t& error) {
    DeviceDriver* driver = findDriver(service);
    if (!driver) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    error = ERROR_SUCCESS;
    auto file = driver->open(devInst, subPath, error);
    // A driver that returns null without naming an error would otherwise look like a success with
    // no file.
    if (!file && error == ERROR_SUCCESS)
        error = ERROR_GEN_FAILURE;
    return file;
}

bool trackDriverFile(const std::string& service, const std::shared_ptr<DeviceFile>& file) {
    auto& d = drivers();
    std::lock_guard lock(d.mutex);
    auto it = d.byService.find(service);
    // The driver may unregister between the open and this call. False tells the caller that no
    // list holds the file, so unregisterDriver will not detach it.
    if (it == d.byService.end())
        return false;
    auto& files = it->second.files;
    std::erase_if(files, [](const std::weak_ptr<DeviceFile>& weak) { return weak.expired(); });
    files.push_back(file);
    return true;
}

bool hasDriver(const std::string& service) {
    return findDriver(service) != nullptr;
}

void notifyDriverDeviceRemoved(const std::string& service, std::uint32_t devInst) {
    if (DeviceDriver* driver = findDriver(service))
        driver->deviceRemoved(devInst);
}

} // namespace platform::devices
