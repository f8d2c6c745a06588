/*
 * Gives each test its own simulated device and takes it through plug and play: the constructor
 * puts the device on the bus and adds or starts a node for it, send() passes requests to the top
 * of its stack and waits for them, and remove(), which the destructor also runs, takes the node
 * down. The driver object is shared by all stacks and guarded by a mutex. It is loaded on first
 * use, unloaded once it has no device objects left, and loaded again by the next stack.
 */
#include "tests/flashdrv/flash_stack.h"

#include "sim/catalog/products.h"

#include <cstring>
#include <mutex>

namespace flash_test {

namespace {

std::shared_ptr<sim::SimDevice> updateModeDevice() {
    const sim::Product* product = sim::findProduct("arcus12");
    return std::make_shared<sim::SimDevice>(*product, *sim::findPersonality(*product, 6));
}

DRIVER_OBJECT* g_driver = nullptr;
std::mutex g_driverMutex;

void releaseDriverIfIdle(DRIVER_OBJECT*) {
    std::lock_guard lock(g_driverMutex);
    // The driver is idle when its device list is empty. The pointer is cleared only if the unload
    // succeeds, so that flashDriver() then loads it afresh.
    if (g_driver && !g_driver->DeviceObject && NT_SUCCESS(unloadDriverObject(g_driver)))
        g_driver = nullptr;
}

} // namespace

DRIVER_OBJECT* flashDriver() {
    std::lock_guard lock(g_driverMutex);
    if (!g_driver)
        loadDriverObject(u"\\Driver\\kbx3up",
                         u"\\REGISTRY\\MACHINE\\SYSTEM\\CurrentControlSet\\Services\\kbx3up", &DriverEntry,
                         &g_driver);
    return g_driver;
}

FlashStack::FlashStack(bool start, sim::UsbFaults faults) : m_device(updateModeDevice()) {
    m_bus = sim::putOnBus(m_device);
    m_bus->setFaults(std::move(faults));
    DRIVER_OBJECT* driver = flashDriver();
    m_startStatus = start ? pnpAddAndStart(driver, m_bus->pdo(), 0, &releaseDriverIfIdle, &m_node)
                          : pnpAddDevice(driver, m_bus->pdo(), 0, &releaseDriverIfIdle, &m_node);
    // A failed add or start can leave the driver without devices; if another stack still uses it,
    // the check inside keeps it loaded.
    if (!NT_SUCCESS(m_startStatus))
        releaseDriverIfIdle(driver);
}

FlashStack::~FlashStack() {
    remove();
    if (m_bus)
        m_bus->gone(); // off the bus, with its PDO
}

void FlashStack::remove() {
    if (!m_node)
        return;
    pnpWaitIdle();
    // A node in the middle of a stop is first brought back to the started state, from which the
    // query-remove below can be sent.
    switch (pnpNodeState(m_node)) {
    case NodeState::StopPending:
        pnpCancelStop(m_node);
        break;
    case NodeState::Stopped:
        pnpStart(m_node);
        break;
    default:
        break;
    }
    NodeState state = pnpNodeState(m_node);
    // A refused query leaves `state` at Started, and the node is then not removed.
    if (state == NodeState::Started && NT_SUCCESS(pnpQueryRemove(m_node)))
        state = NodeState::RemovePending;
    if (state == NodeState::RemovePending || state == NodeState::Added)
        pnpRemove(m_node);
    pnpWaitIdle();
}

DEVICE_OBJECT* FlashStack::fdo() const {
    return IoGetAttachedDevice(m_bus->pdo());
}

DEVICE_EXTENSION* FlashStack::extension() const {
    return static_cast<DEVICE_EXTENSION*>(fdo()->DeviceExtension);
}

Reply FlashStack::send(std::uint32_t code, const std::vector<std::uint8_t>& in, std::uint32_t outLength) {
    // One buffer serves both directions, so it has the size of the larger: 16 bytes in and 128 out
    // take 128.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(in.size(), outLength), 0);
    std::copy(in.begin(), in.end(), buffer.begin());
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IRP* irp = IoBuildDeviceIoControlRequest(code, fdo(), buffer.data(), std::uint32_t(in.size()),
                                             buffer.data(), outLength, FALSE, &done, &ioStatus);
    if (!irp)
        return {STATUS_INSUFFICIENT_RESOURCES, {}};
    // The event and the status block are locals the request writes to, so this must not return
    // before completion.
    if (IoCallDriver(fdo(), irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    Reply reply{ioStatus.Status, {}};
    if (NT_SUCCESS(ioStatus.Status))
        reply.out.assign(buffer.begin(),
                         buffer.begin() + std::min<ULONG_PTR>(ioStatus.Information, outLength));
    return reply;
}

LONG driverPoolBlocks() {
    return readCount(gExAllocCount);
}

} // namespace flash_test
