// Devices served by kernel-mode drivers. When a device arrives whose service has no driver
// registered in the process, the service's entry in the machine's registry is read
// (HKLM\SYSTEM\CurrentControlSet\Services\<service>): a kernel driver (Type 1, not disabled)
// is loaded from its ImagePath once per process, its entry point makes its driver object, and
// the plug-and-play manager builds and starts the stack over the bus's physical device object
// before the arrival is announced. The service is then registered here as a DeviceDriver whose
// files turn createFile, deviceIoControl and the last closeHandle into create, device-control,
// cleanup and close requests. A device that goes is surprise-removed from its stack; when the
// driver's last device object is gone its unload routine runs, and the next arrival calls its
// entry point again (the module stays mapped).

#include "platform/base/winerror.h"
#include "platform/com/module.h"
#include "platform/debuglog/debuglog.h"
#include "platform/devices/driver.h"
#include "platform/devices/tree_internal.h"
#include "platform/registry/registry.h"
#include "platform/services/services.h"
#include "platform/wdm/iomanager.h"
#include "platform/wdm/pnp.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>

namespace platform::devices {

using namespace platform::wdm;

namespace {

constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";

void report(const std::string& text) {
    outputDebugString("kernel: " + text);
}

std::string hex(NTSTATUS status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
    return text;
}

std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// ImagePath as the service manager reads it: "\SystemRoot\..." and paths without a drive are
// below the Windows folder; "\??\" marks a path given in full.
std::string imageWindowsPath(std::string image) {
    if (startsWithNoCase(image, "\\??\\"))
        return image.substr(4);
    if (startsWithNoCase(image, "\\SystemRoot\\"))
        return "C:\\WINDOWS\\" + image.substr(12);
    if (image.size() >= 2 && image[1] == ':')
        return image;
    return "C:\\WINDOWS\\" + image;
}

struct ServiceEntry {
    std::string imagePath; // a Windows path in the machine
};

// The service's entry when it names a kernel driver that may be loaded.
std::optional<ServiceEntry> readServiceEntry(const std::string& service) {
    registry::Key key = nullptr;
    if (registry::openKey(registry::HKEY_LOCAL_MACHINE, kServicesKey + service, &key) != registry::kSuccess)
        return std::nullopt;
    std::uint32_t type = 0, start = 0, size = sizeof type;
    bool kernel = registry::queryValue(key, "Type", nullptr, &type, &size) == registry::kSuccess &&
                  type == SERVICE_KERNEL_DRIVER;
    size = sizeof start;
    bool disabled = registry::queryValue(key, "Start", nullptr, &start, &size) == registry::kSuccess &&
                    start == SERVICE_DISABLED;
    char image[512] = {};
    size = sizeof image - 1;
    bool hasImage = registry::queryValue(key, "ImagePath", nullptr, image, &size) == registry::kSuccess;
    registry::closeKey(key);
    if (!kernel || disabled || !hasImage || !image[0])
        return std::nullopt;
    return ServiceEntry{imageWindowsPath(image)};
}

class KernelFileOnDriver final : public DriverFile {
public:
    explicit KernelFileOnDriver(KernelFile* file) : m_file(file) {}
    ~KernelFileOnDriver() override { ioCloseFile(m_file); }

    std::uint32_t ioctl(std::uint32_t code, const void*, std::uint32_t inLen, void* out, std::uint32_t outLen,
                        std::uint32_t& returned) override {
        ULONG_PTR information = 0;
        NTSTATUS status = ioDeviceControl(m_file, code, out, inLen, outLen, &information);
        returned = static_cast<std::uint32_t>(information);
        return RtlNtStatusToDosError(status);
    }

    // The stack of a surprise-removed device stays until its last file closes; its driver decides.
    bool servesAfterRemoval() const override { return true; }

private:
    KernelFile* m_file;
};

// One kernel-mode service: its module, its driver object while loaded, its started devices.
class KernelService final : public DeviceDriver {
public:
    explicit KernelService(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    std::unique_ptr<DriverFile> open(std::uint32_t devInst, const std::string& subPath,
                                     std::uint32_t& error) override {
        DeviceNodeRef node = nodeOf(devInst);
        if (!node) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        KernelFile* file = nullptr;
        NTSTATUS status = ioOpenFile(pnpPhysicalDevice(node), widen(subPath), &file);
        if (!NT_SUCCESS(status)) {
            error = RtlNtStatusToDosError(status);
            return nullptr;
        }
        return std::make_unique<KernelFileOnDriver>(file);
    }

    void deviceRemoved(std::uint32_t devInst) override {
        DeviceNodeRef node;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_nodes.find(devInst);
            if (it == m_nodes.end())
                return;
            node = it->second;
            m_nodes.erase(it);
        }
        pnpSurpriseRemoval(node);
    }

    // Builds and starts the device's stack; on the arriving thread, before its arrival is told.
    void start(std::uint32_t devInst, const ServiceEntry& entry) {
        DRIVER_OBJECT* driver = loadedDriver(entry);
        if (!driver)
            return;
        DEVICE_OBJECT* pdo = physicalDeviceOf(devInst);
        if (!pdo) {
            report("device " + std::to_string(devInst) + ": no bus has its physical device object");
            return;
        }
        DeviceNodeRef node;
        NTSTATUS status = pnpAddAndStart(
            driver, pdo, devInst, [this, devInst](DRIVER_OBJECT* d) { removed(devInst, d); }, &node);
        if (!NT_SUCCESS(status)) {
            report("device " + std::to_string(devInst) + ": the driver " + m_name + " could not start it (" +
                   hex(status) + ")");
            releaseIfIdle();
            return;
        }
        std::lock_guard lock(m_mutex);
        m_nodes[devInst] = node;
    }

    DeviceNodeRef nodeOf(std::uint32_t devInst) {
        std::lock_guard lock(m_mutex);
        auto it = m_nodes.find(devInst);
        return it == m_nodes.end() ? nullptr : it->second;
    }

private:
    DRIVER_OBJECT* loadedDriver(const ServiceEntry& entry) {
        std::lock_guard lock(m_mutex);
        if (m_driver)
            return m_driver;
        if (!m_module) {
            auto module = loadLibrary(entry.imagePath);
            if (module.isError()) {
                report("the driver " + m_name + " cannot be loaded: " + module.error().message());
                return nullptr;
            }
            m_module = module.value(); // mapped for the rest of the process
        }
        auto entryPoint = reinterpret_cast<DRIVER_INITIALIZE*>(getProcAddress(m_module, "DriverEntry"));
        if (!entryPoint) {
            report("the driver " + m_name + " has no entry point DriverEntry");
            return nullptr;
        }
        NTSTATUS status =
            loadDriverObject(u"\\Driver\\" + widen(m_name),
                             u"\\REGISTRY\\MACHINE\\" + widen(kServicesKey + m_name), entryPoint, &m_driver);
        if (!NT_SUCCESS(status)) {
            report("the driver " + m_name + " refused to load (" + hex(status) + ")");
            m_driver = nullptr;
        }
        return m_driver;
    }

    // On the plug-and-play manager's thread, once a stack of this driver is torn down.
    void removed(std::uint32_t devInst, DRIVER_OBJECT*) {
        {
            std::lock_guard lock(m_mutex);
            m_nodes.erase(devInst);
        }
        releaseIfIdle();
    }

    // A driver with no device objects left is unloaded, as the system does.
    void releaseIfIdle() {
        std::lock_guard lock(m_mutex);
        if (m_driver && !m_driver->DeviceObject && NT_SUCCESS(unloadDriverObject(m_driver)))
            m_driver = nullptr;
    }

    const std::string m_name;
    std::mutex m_mutex;
    Module m_module = nullptr;
    DRIVER_OBJECT* m_driver = nullptr;
    std::map<std::uint32_t, DeviceNodeRef> m_nodes;
};

struct Services {
    std::mutex mutex;
    std::map<std::string, KernelService*> byName; // never destroyed: drivers stay registered
};

Services& services() {
    static Services* instance = new Services;
    return *instance;
}

// The service's kernel driver, registered with the device layer on first use.
KernelService* serviceNamed(const std::string& name) {
    auto& s = services();
    std::lock_guard lock(s.mutex);
    auto it = s.byName.find(name);
    if (it != s.byName.end())
        return it->second;
    auto* service = new KernelService(name);
    if (!registerDriver(name, service)) {
        delete service; // a driver of the process serves it already
        return nullptr;
    }
    s.byName[name] = service;
    return service;
}

KernelService* knownService(const std::string& name) {
    auto& s = services();
    std::lock_guard lock(s.mutex);
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

} // namespace

void startKernelStack(const DeviceRecord& record) {
    const std::string& name = record.description.service;
    if (name.empty() || (hasDriver(name) && !knownService(name)))
        return;
    auto entry = readServiceEntry(name);
    if (!entry)
        return;
    if (KernelService* service = serviceNamed(name))
        service->start(record.devInst, *entry);
}

std::optional<PathMatch> matchKernelLink(const std::string& name) {
    if (!startsWithNoCase(name, "\\\\.\\") && !startsWithNoCase(name, "\\\\?\\"))
        return std::nullopt;
    std::string rest = name.substr(4);
    auto slash = rest.find('\\');
    std::string link = rest.substr(0, slash);
    std::string subPath = slash == std::string::npos ? "" : rest.substr(slash);
    DEVICE_OBJECT* device = referenceDeviceByName(u"\\??\\" + widen(link));
    if (!device)
        return std::nullopt;
    DeviceNodeRef node = pnpNodeOf(device);
    dereferenceDevice(device);
    if (!node)
        return std::nullopt;
    auto& s = services();
    std::lock_guard lock(s.mutex);
    for (auto& [serviceName, service] : s.byName) {
        if (service->nodeOf(pnpDevInst(node)) != node)
            continue;
        auto present = presenceOf(pnpDevInst(node));
        if (!present)
            return std::nullopt;
        return PathMatch{pnpDevInst(node), serviceName, subPath, present};
    }
    return std::nullopt;
}

} // namespace platform::devices
