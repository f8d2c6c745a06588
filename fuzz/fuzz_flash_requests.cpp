// Random device-control requests at the started flash-update driver, on the simulated bus, with
// now and then a rebalance, a device that vanishes mid-request, and a teardown. Every request
// must answer within its buffers; a torn-down stack must give back every pool block.
//
// Input: one flags byte (bit 0 tear down and add the stack again at the end, bit 1 rebalance
// first, bit 2 let the device vanish at the transfer named by the next byte), then records of
// [code selector][input length][output length][input bytes].

#include "flashdrv/flashupdate.h"
#include "platform/kbx3/kbx3.h"
#include "platform/time/testclock.h"
#include "platform/wdm/pnp.h"
#include "sim/catalog/products.h"
#include "sim/usb/usb_bus.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kCodes[] = {kbx3::IOCTL_KBX3_GET_STRING_DESCRIPTOR, kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR,
                               kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR, kbx3::IOCTL_KBX3_WRITE_EEPROM_WORD,
                               kbx3::IOCTL_KBX3_READ_EEPROM_WORD,      kbx3::IOCTL_KBX3_LOAD_BUFFER,
                               kbx3::IOCTL_KBX3_PROG_BUFFER,           kbx3::IOCTL_KBX3_READ_FLASH};

struct Stack {
    std::shared_ptr<sim::SimDevice> device;
    std::shared_ptr<sim::UsbBusDevice> bus;
    DRIVER_OBJECT* driver = nullptr;
    DeviceNodeRef node;
};

Stack g_stack;
ULONG g_poolBaseline = 0;

void check(bool ok) {
    if (!ok)
        std::abort();
}

void build() {
    const sim::Product* product = sim::findProduct("arcus12");
    if (!g_stack.device)
        g_stack.device = std::make_shared<sim::SimDevice>(*product, *sim::findPersonality(*product, 6));
    g_stack.bus = sim::putOnBus(g_stack.device);
    check(NT_SUCCESS(loadDriverObject(u"\\Driver\\kbx3up", u"\\REGISTRY\\MACHINE\\kbx3up", &DriverEntry,
                                      &g_stack.driver)));
    check(NT_SUCCESS(pnpAddAndStart(g_stack.driver, g_stack.bus->pdo(), 0, nullptr, &g_stack.node)));
}

// Removes the stack however it is, and checks that the driver gave everything back.
void tearDown() {
    pnpWaitIdle();
    NodeState state = pnpNodeState(g_stack.node);
    if (state == NodeState::Started && NT_SUCCESS(pnpQueryRemove(g_stack.node)))
        pnpRemove(g_stack.node);
    else if (state != NodeState::Removed)
        pnpSurpriseRemoval(g_stack.node);
    pnpWaitIdle();
    check(pnpNodeState(g_stack.node) == NodeState::Removed);
    g_stack.bus->gone();
    check(NT_SUCCESS(unloadDriverObject(g_stack.driver)));
    check(readCount(gExAllocCount) == 0);
    check(poolBlocksOutstanding() == g_poolBaseline);
    g_stack.bus.reset();
    g_stack.node.reset();
}

void send(DEVICE_OBJECT* top, uint32_t code, const uint8_t* in, uint32_t inLength, uint32_t outLength) {
    std::vector<uint8_t> buffer(std::max(inLength, outLength) + 16, 0xCD); // 16 guard bytes
    std::memcpy(buffer.data(), in, inLength);
    std::vector<uint8_t> guard(buffer.end() - 16, buffer.end());
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IRP* irp = IoBuildDeviceIoControlRequest(code, top, buffer.data(), inLength, buffer.data(), outLength,
                                             FALSE, &done, &ioStatus);
    check(irp != nullptr);
    platform::TestClock::advance(10); // the device is never busy when a request starts
    if (IoCallDriver(top, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    check(ioStatus.Status != STATUS_PENDING);
    check(ioStatus.Information <= outLength);
    check(NT_SUCCESS(ioStatus.Status) || ioStatus.Information == 0);
    check(std::equal(guard.begin(), guard.end(), buffer.end() - 16));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::TestClock::enable(1000);
    g_poolBaseline = poolBlocksOutstanding();
    gDebugLevel = 0;
    build();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    uint8_t flags = data[0];
    size_t at = 1;
    platform::TestClock::advance(10); // plug-and-play requests too find the device ready
    if (flags & 2) {
        if (NT_SUCCESS(pnpQueryStop(g_stack.node)) && NT_SUCCESS(pnpStop(g_stack.node)))
            pnpStart(g_stack.node);
    }
    if ((flags & 4) && at < size)
        g_stack.bus->setFaults(sim::UsbFaults{0, {}, uint32_t(data[at++] % 16 + 1)});
    // Held for the input, as a kernel client holds the device it sends to while it vanishes.
    DEVICE_OBJECT* top = IoGetAttachedDevice(g_stack.bus->pdo());
    referenceDevice(top);
    while (at + 3 <= size && pnpNodeState(g_stack.node) == NodeState::Started) {
        uint8_t selector = data[at];
        uint32_t inLength = data[at + 1] % 40;
        uint32_t outLength = data[at + 2] * 2;
        at += 3;
        inLength = uint32_t(std::min<size_t>(inLength, size - at));
        uint32_t code = selector & 0x80 ? 0x222000u | uint32_t(selector & 0x7F) << 1 : kCodes[selector % 8];
        send(top, code, data + at, inLength, outLength);
        at += inLength;
    }
    dereferenceDevice(top);
    g_stack.bus->setFaults({});
    platform::TestClock::advance(10);
    pnpWaitIdle(); // a vanished device's removal runs on the manager's thread
    bool vanished = pnpNodeState(g_stack.node) != NodeState::Started || !g_stack.bus->pdo();
    if ((flags & 1) || vanished) {
        tearDown();
        if (vanished)
            g_stack.device.reset(); // a fresh interface next time
        build();
    }
    return 0;
}
