// The simulated USB bus as a function driver meets it: request blocks on the default pipe, the
// firmware's busy time, stalls and a device that vanishes.

#include "sim/usb/usb_bus.h"

#include "platform/time/testclock.h"
#include "platform/wdm/pnp.h"
#include "sim/catalog/products.h"
#include "sim/hardware/flash_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace platform::wdm;
using namespace platform::usbd;

namespace {

std::shared_ptr<sim::UsbBusDevice> updateModeOnTheBus(sim::UsbFaults faults = {}) {
    const sim::Product* product = sim::findProduct("arcus12");
    auto device = std::make_shared<sim::SimDevice>(*product, *sim::findPersonality(*product, 6));
    auto bus = sim::putOnBus(device);
    bus->setFaults(std::move(faults));
    return bus;
}

// Sends one request block to the PDO as a function driver above it would, and waits for it.
NTSTATUS submit(sim::UsbBusDevice& bus, URB& urb) {
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IRP* irp = IoBuildDeviceIoControlRequest(IOCTL_INTERNAL_USB_SUBMIT_URB, bus.pdo(), nullptr, 0, nullptr, 0,
                                             TRUE, &done, &ioStatus);
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = &urb;
    if (IoCallDriver(bus.pdo(), irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return ioStatus.Status;
}

URB vendor(bool in, uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length,
           bool shortOk = true) {
    URB urb{};
    ULONG flags = (in ? USBD_TRANSFER_DIRECTION_IN : 0) | (shortOk ? USBD_SHORT_TRANSFER_OK : 0);
    UsbBuildVendorRequest(&urb, URB_FUNCTION_VENDOR_DEVICE,
                          sizeof(struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST), flags, 0, request, value,
                          index, buffer, nullptr, length, nullptr);
    return urb;
}

URB descriptor(uint8_t type, uint8_t index, void* buffer, uint32_t length) {
    URB urb{};
    UsbBuildGetDescriptorRequest(&urb, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST), type, index, 0, buffer,
                                 nullptr, length, nullptr);
    return urb;
}

} // namespace

TEST(UsbBus, DescriptorsVendorRequestsAndTheirOutcomes) {
    auto bus =
        updateModeOnTheBus(sim::UsbFaults{0, [](const sim::UsbTransfer& t) { return t.index == 0x0900; }, 0});
    uint8_t buffer[300];
    std::memset(buffer, 0xEE, sizeof buffer);
    // A short first read of the configuration descriptor gives its header and total length.
    URB config = descriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, buffer, 9);
    ASSERT_EQ(submit(*bus, config), STATUS_SUCCESS);
    EXPECT_EQ(config.UrbControlDescriptorRequest.TransferBufferLength, 9u);
    auto whole = bus->device().usbConfigurationDescriptor();
    EXPECT_EQ(buffer[2] | buffer[3] << 8, int(whole.size()));
    EXPECT_EQ(buffer[9], 0xEE);

    struct Case {
        const char* what;
        URB urb;
        NTSTATUS status;
        USBD_STATUS usbd;
        uint32_t moved;
    };
    Case cases[] = {
        {"a string the device has", descriptor(USB_STRING_DESCRIPTOR_TYPE, 2, buffer, 255), STATUS_SUCCESS,
         USBD_STATUS_SUCCESS, uint32_t(bus->device().usbStringDescriptor(2)->size())},
        {"a string it has not", descriptor(USB_STRING_DESCRIPTOR_TYPE, 7, buffer, 255), STATUS_UNSUCCESSFUL,
         USBD_STATUS_STALL_PID, 0},
        {"a flash read", vendor(true, 0x85, sim::flash::kFlashGuardWord, 0x800, buffer, 128), STATUS_SUCCESS,
         USBD_STATUS_SUCCESS, 128},
        {"a read the end of the flash cuts short",
         vendor(true, 0x85, sim::flash::kFlashGuardWord, 0x3FC0, buffer, 128), STATUS_SUCCESS,
         USBD_STATUS_SUCCESS, 64},
        {"the same without short transfers allowed",
         vendor(true, 0x85, sim::flash::kFlashGuardWord, 0x3FC0, buffer, 128, false), STATUS_UNSUCCESSFUL,
         USBD_STATUS_DATA_UNDERRUN, 64},
        {"a read the firmware refuses", vendor(true, 0x85, 0x1234, 0x800, buffer, 128), STATUS_UNSUCCESSFUL,
         USBD_STATUS_STALL_PID, 0},
        {"a read the test stalls", vendor(true, 0x85, sim::flash::kFlashGuardWord, 0x900, buffer, 128),
         STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID, 0},
        {"a transfer without its buffer",
         vendor(true, 0x85, sim::flash::kFlashGuardWord, 0x800, nullptr, 128), STATUS_INVALID_PARAMETER,
         USBD_STATUS_INVALID_PARAMETER, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(submit(*bus, c.urb), c.status);
        EXPECT_EQ(c.urb.UrbHeader.Status, c.usbd);
        EXPECT_EQ(bus->transfers().back().moved, c.moved);
    }
}

// After a program command the firmware answers nothing for a while: a transfer waits for it.
TEST(UsbBus, TheBusyFirmwareHoldsTransfersUntilTheClockPassesItsBusyTime) {
    platform::TestClock::enable(100);
    auto bus = updateModeOnTheBus();
    uint8_t command[6] = {12, 9, 1, 0x00, 0x08, 16};
    URB program = vendor(false, 5, sim::flash::kFlashGuardWord, 0x800, command, 6);
    ASSERT_EQ(submit(*bus, program), STATUS_SUCCESS);
    uint8_t word[2] = {};
    URB read = vendor(true, 0x85, sim::flash::kEepromGuardWord, 1, word, 2);
    NTSTATUS status = STATUS_PENDING;
    std::thread client([&] { status = submit(*bus, read); });
    while (bus->pendingTransfers() == 0)
        std::this_thread::yield();
    platform::TestClock::advance(sim::flash::kProgramBusyMs - 1);
    EXPECT_EQ(bus->pendingTransfers(), 1u);
    // The client schedules the drain just after its transfer shows as pending, so it may come
    // after this advance; then it finds the time passed and serves at once. Either way no further
    // clock time is needed, or the join would never return.
    platform::TestClock::advance(1);
    client.join();
    EXPECT_EQ(bus->pendingTransfers(), 0u);
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_TRUE(bus->transfers().back().pended);
    EXPECT_EQ(word[0] | word[1] << 8, 0x0200);
    platform::TestClock::disable();
}

TEST(UsbBus, AVanishedDeviceFailsWhatWaitsAndWhatComesAndItsPdoGoes) {
    platform::TestClock::enable(100);
    auto bus = updateModeOnTheBus(sim::UsbFaults{0, {}, 3});
    std::weak_ptr<sim::UsbBusDevice> weak = bus;
    uint8_t command[6] = {12, 9, 1, 0x00, 0x08, 16};
    URB program = vendor(false, 5, sim::flash::kFlashGuardWord, 0x800, command, 6);
    ASSERT_EQ(submit(*bus, program), STATUS_SUCCESS);
    uint8_t word[2] = {};
    URB waiting = vendor(true, 0x85, sim::flash::kEepromGuardWord, 1, word, 2);
    NTSTATUS status = STATUS_PENDING;
    std::thread client([&] { status = submit(*bus, waiting); });
    while (bus->pendingTransfers() == 0)
        std::this_thread::yield();
    URB third = vendor(true, 0x85, sim::flash::kEepromGuardWord, 1, word, 2);
    EXPECT_EQ(submit(*bus, third), STATUS_DEVICE_NOT_CONNECTED); // it vanishes as this one arrives
    client.join();
    EXPECT_EQ(status, STATUS_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(waiting.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
    // No stack above it: the bus took its PDO away at once.
    EXPECT_EQ(bus->pdo(), nullptr);
    bus.reset();
    EXPECT_TRUE(weak.expired());
    platform::TestClock::disable();
}
