#pragma once

// A driver for the device-layer tests: it records what reaches it and answers a few requests.

#include "platform/devices/devicetree.h"
#include "platform/devices/driver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace fake {

// Request codes: device type 0x22, buffered; bits 14-15 give the access the handle needs.
constexpr std::uint32_t kGetRecord = 0x220014;  // 28-byte record; a shorter buffer fails
constexpr std::uint32_t kEcho = 0x220008;       // the input comes back
constexpr std::uint32_t kGetSubPath = 0x220000; // the name continuation the file was opened with
constexpr std::uint32_t kOverclaim = 0x220040;  // claims more output than the buffer holds
constexpr std::uint32_t kNeedsWrite = 0x22A400; // FILE_WRITE_ACCESS
constexpr std::uint32_t kRecordSize = 28;
constexpr std::uint8_t kRecordByte = 0x5A;

class Driver final : public platform::devices::DeviceDriver {
public:
    explicit Driver(std::string service);
    ~Driver() override;

    std::unique_ptr<platform::devices::DriverFile> open(std::uint32_t devInst, const std::string& subPath,
                                                        std::uint32_t& error) override;
    void deviceRemoved(std::uint32_t devInst) override;

    struct Open {
        std::uint32_t devInst;
        std::string subPath;
        bool operator==(const Open&) const = default;
    };
    std::vector<Open> opens() const;
    std::vector<std::uint32_t> removed() const;

    std::atomic<bool> refuseOpens{false};
    std::atomic<int> liveFiles{0}; // DriverFile objects not yet destroyed

private:
    std::string m_service;
    mutable std::mutex m_mutex;
    std::vector<Open> m_opens;
    std::vector<std::uint32_t> m_removed;
};

// A present device of the service with one interface per class given.
std::uint32_t addDevice(const std::string& service,
                        std::vector<platform::devices::InterfaceDescription> interfaces,
                        const std::string& friendlyName = "Fake Device",
                        const std::string& description = "Fake");

// The path of a device's interface, as listDevices reports it.
std::string pathOf(std::uint32_t devInst, std::size_t interface = 0);

} // namespace fake
