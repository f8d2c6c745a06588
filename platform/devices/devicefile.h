#pragma once

// A device file: what a handle from createFile on a device path refers to.
//
// Threads: any thread; several requests may run on one file at once. The driver's file is shared
// with requests under way, so closing the handle or unregistering the driver while a request
// runs destroys it only when that request returns.

#include "platform/devices/driver.h"
#include "platform/kernel/handle.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::devices {

class DeviceFile final : public KernelObject {
public:
    DeviceFile(std::uint32_t access, std::shared_ptr<const std::atomic<bool>> present,
               std::unique_ptr<DriverFile> driverFile, std::function<void()> onClose)
        : m_access(access), m_present(std::move(present)), m_driverFile(std::move(driverFile)),
          m_onClose(std::move(onClose)) {}
    ~DeviceFile() override { m_onClose(); }

    std::uint32_t access() const { return m_access; }
    bool devicePresent() const { return m_present->load(std::memory_order_acquire); }

    std::shared_ptr<DriverFile> driverFile() {
        std::lock_guard lock(m_mutex);
        return m_driverFile;
    }

    // The driver leaves; the caller destroys what this returns.
    std::shared_ptr<DriverFile> detach() {
        std::lock_guard lock(m_mutex);
        return std::move(m_driverFile);
    }

private:
    const std::uint32_t m_access;
    const std::shared_ptr<const std::atomic<bool>> m_present;
    std::mutex m_mutex;
    std::shared_ptr<DriverFile> m_driverFile;
    std::function<void()> m_onClose;
};

// Opens a file on the registered driver of `service`; null with `error` set when there is no
// such driver or the driver refuses.
std::unique_ptr<DriverFile> openOnDriver(const std::string& service, std::uint32_t devInst,
                                         const std::string& subPath, std::uint32_t& error);
// Lets unregisterDriver reach the file; false when the driver has left meanwhile.
bool trackDriverFile(const std::string& service, const std::shared_ptr<DeviceFile>& file);

} // namespace platform::devices
