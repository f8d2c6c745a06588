#pragma once

// The flash-update driver on the I/O model, for tests: the interface in its update mode on the
// simulated USB bus, the driver (linked into the test) loaded as "\Driver\kbx3up", and its stack
// built by the plug-and-play manager. Requests go to the stack as a kernel client sends them
// (send) or through a file as a program's requests arrive (FileHandle).
//
// Threads: the test's thread; send may also run on a helper thread.

#include "flashdrv/flashupdate.h"
#include "platform/kbx3/kbx3.h"
#include "platform/wdm/iomanager.h"
#include "platform/wdm/pnp.h"
#include "sim/usb/usb_bus.h"
#include "tests/flashdrv/request_cases.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace flash_test {

struct Reply {
    NTSTATUS status = 0;
    std::vector<std::uint8_t> out; // the bytes returned (information)
};

class FlashStack {
public:
    // `start` false leaves the node added but not started.
    explicit FlashStack(bool start = true, sim::UsbFaults faults = {});
    ~FlashStack();
    FlashStack(const FlashStack&) = delete;
    FlashStack& operator=(const FlashStack&) = delete;

    NTSTATUS startStatus() const { return m_startStatus; }
    const DeviceNodeRef& node() const { return m_node; }
    sim::UsbBusDevice& bus() { return *m_bus; }
    sim::SimDevice& device() { return *m_device; }
    DEVICE_OBJECT* fdo() const;
    DEVICE_EXTENSION* extension() const;

    // A device-control request from a kernel client, with `in` as input and `outLength` of output.
    Reply send(std::uint32_t code, const std::vector<std::uint8_t>& in, std::uint32_t outLength);
    // Tears the stack down now (query-remove and remove, or remove of a node never started).
    void remove();

private:
    std::shared_ptr<sim::SimDevice> m_device;
    std::shared_ptr<sim::UsbBusDevice> m_bus;
    DeviceNodeRef m_node;
    NTSTATUS m_startStatus = STATUS_UNSUCCESSFUL;
};

// The driver object of the test process, loaded once; unloaded by the stacks as they go.
DRIVER_OBJECT* flashDriver();

// The driver's own counts must come back to rest: no request in flight beyond the lifetime one.
LONG driverPoolBlocks();

} // namespace flash_test
