/*
 * Implements the test driver that the device layer calls back into. A Driver registers itself
 * under a service name, hands out one File per accepted open, and notes opens and removals in
 * lists guarded by a mutex. Each File answers requests on its own and reports its lifetime through
 * the driver's liveFiles counter. Two helpers add a device for a service and look up the path
 * under which it can be opened.
 */
#include "fakedriver.h"

#include "platform/base/winerror.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace fake {

namespace {

// Counts itself in and out of liveFiles, so tests can see when the device layer really destroys a
// file. It keeps a reference to its driver, which must therefore outlive it.
class File final : public platform::devices::DriverFile {
public:
    File(Driver& driver, std::string subPath) : m_driver(driver), m_subPath(std::move(subPath)) {
        ++m_driver.liveFiles;
    }
    ~File() override { --m_driver.liveFiles; }

    std::uint32_t ioctl(std::uint32_t code, const void* in, std::uint32_t inLen, void* out,
                        std::uint32_t outLen, std::uint32_t& returned) override {
        switch (code) {
        case kGetRecord:
            if (outLen < kRecordSize)
                return platform::ERROR_INSUFFICIENT_BUFFER;
            std::memset(out, kRecordByte, kRecordSize);
            returned = kRecordSize;
            return platform::ERROR_SUCCESS;
        case kEcho:
            // Buffered I/O: the input already sits in the output buffer.
            EXPECT_EQ(in, out);
            // With no input the caller's output buffer is what the driver gets to read.
            returned = inLen ? std::min(inLen, outLen) : outLen;
            return platform::ERROR_SUCCESS;
        case kGetSubPath:
            // The terminator counts: "\IO" needs 4 bytes, and an empty sub path still needs 1.
            if (outLen < m_subPath.size() + 1)
                return platform::ERROR_INSUFFICIENT_BUFFER;
            std::memcpy(out, m_subPath.c_str(), m_subPath.size() + 1);
            returned = static_cast<std::uint32_t>(m_subPath.size() + 1);
            return platform::ERROR_SUCCESS;
        case kOverclaim:
        case kNeedsWrite:
            // Only the stated length is written. The excess is in the reported count alone: 10
            // bytes offered gives 110 claimed.
            std::memset(out, kRecordByte, outLen);
            returned = outLen + 100;
            return platform::ERROR_SUCCESS;
        default:
            return platform::ERROR_INVALID_FUNCTION;
        }
    }

private:
    Driver& m_driver;
    std::string m_subPath;
};

} // namespace

Driver::Driver(std::string service) : m_service(std::move(service)) {
    EXPECT_TRUE(platform::devices::registerDriver(m_service, this));
}

// Unregistering happens in the destructor body, while the members still exist, so files destroyed
// during it can still decrement liveFiles.
Driver::~Driver() {
    platform::devices::unregisterDriver(m_service);
}

std::unique_ptr<platform::devices::DriverFile> Driver::open(std::uint32_t devInst, const std::string& subPath,
                                                            std::uint32_t& error) {
    // A refused open returns before the list is touched, so opens() holds accepted opens only.
    if (refuseOpens) {
        error = platform::ERROR_ACCESS_DENIED;
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    m_opens.push_back({devInst, subPath});
    return std::make_unique<File>(*this, subPath);
}

void Driver::deviceRemoved(std::uint32_t devInst) {
    std::lock_guard lock(m_mutex);
    m_removed.push_back(devInst);
}

std::vector<Driver::Open> Driver::opens() const {
    // The copy is made under the lock, so the caller can read it while further opens arrive.
    std::lock_guard lock(m_mutex);
    return m_opens;
}

std::vector<std::uint32_t> Driver::removed() const {
    std::lock_guard lock(m_mutex);
    return m_removed;
}

std::uint32_t addDevice(const std::string& service,
                        std::vector<platform::devices::InterfaceDescription> interfaces,
                        const std::string& friendlyName, const std::string& description) {
    platform::devices::DeviceDescription device;
    device.hardwareId = "USB\\VID_0A12&PID_0014";
    device.friendlyName = friendlyName;
    device.description = description;
    device.setupClass = "MEDIA";
    device.setupClassGuid = {0x4D36E96C, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    device.service = service;
    device.interfaces = std::move(interfaces);
    auto devInst = platform::devices::addDevice(device);
    EXPECT_FALSE(devInst.isError());
    // A failed add is reported as a test failure and yields 0.
    return devInst.isError() ? 0 : devInst.value();
}

std::string pathOf(std::uint32_t devInst, std::size_t interface) {
    for (auto& record : platform::devices::listDevices()) {
        if (record.devInst == devInst && interface < record.interfacePaths.size())
            return record.interfacePaths[interface];
    }
    // Reached for an unknown device and also for an interface index beyond the device's list.
    ADD_FAILURE() << "no device " << devInst;
    return {};
}

} // namespace fake
