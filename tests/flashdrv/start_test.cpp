// Add-device, start and stop of the flash-update driver over the simulated bus.

#include "tests/flashdrv/flash_stack.h"

#include "platform/debuglog/debuglog.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace flash_test;
using platform::usbd::USB_CONFIGURATION_DESCRIPTOR_TYPE;
using platform::usbd::USB_DEVICE_DESCRIPTOR_TYPE;

namespace {

// The bus's record of one transfer, reduced to what the start sequence is about.
struct Step {
    uint16_t function;
    uint8_t descriptorType;
    uint32_t length;
    // Tells the select that unconfigures the device from the one that configures it; the two are
    // alike in the other three fields.
    bool deconfigure;
    bool operator==(const Step&) const = default;
};

// Keeps the order of the bus, so comparing two lists checks the sequence as well as the contents.
std::vector<Step> steps(const std::vector<sim::UsbTransfer>& transfers) {
    std::vector<Step> out;
    for (auto& t : transfers)
        out.push_back({t.function, t.descriptorType, t.length, t.deconfigure});
    return out;
}

constexpr uint16_t kGet = platform::usbd::URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
constexpr uint16_t kSelect = platform::usbd::URB_FUNCTION_SELECT_CONFIGURATION;

} // namespace

TEST(FlashStart, ReadsBothDescriptorsSelectsTheConfigurationAndServesThemBack) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    EXPECT_EQ(pnpNodeState(stack.node()), NodeState::Started);
    // Compares the whole list, so an extra or repeated transfer during the start fails the test
    // too. The 18 bytes are the fixed size of a USB device descriptor.
    EXPECT_EQ(steps(stack.bus().transfers()),
              (std::vector<Step>{{kGet, USB_DEVICE_DESCRIPTOR_TYPE, 18, false},
                                 {kGet, USB_CONFIGURATION_DESCRIPTOR_TYPE, 521, false},
                                 {kSelect, 0, 0, false}}));
    EXPECT_EQ(stack.bus().configuration(), 1);
    EXPECT_NE(stack.extension()->UsbConfigurationHandle, nullptr);

    Reply device = stack.send(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, {}, 18);
    EXPECT_EQ(device.status, STATUS_SUCCESS);
    EXPECT_EQ(device.out, stack.device().usbDeviceDescriptor());
    auto config = stack.device().usbConfigurationDescriptor();
    Reply whole = stack.send(kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR, {}, uint32_t(config.size()));
    EXPECT_EQ(whole.status, STATUS_SUCCESS);
    EXPECT_EQ(whole.out, config);
    // Still the three transfers of the start after two more requests.
    EXPECT_EQ(stack.bus().transfers().size(), 3u); // both came from the copies kept since start
}

// A configuration descriptor longer than the first read's 521 bytes is read a second time, whole.
TEST(FlashStart, ALongConfigurationDescriptorIsReadTwice) {
    // Only measures the descriptor of the simulated device. The temporary stack is gone at the end
    // of this statement, which matters because a second stack alive at the same time is refused by
    // name.
    const uint32_t base = uint32_t(FlashStack(false).device().usbConfigurationDescriptor().size());
    struct Case {
        uint32_t total;
        std::vector<uint32_t> reads;
    };
    // 521 and 522 are the two sides of the limit. The second read asks for the full length again,
    // not for the missing rest: 522, not 1.
    for (const Case& c :
         {Case{base, {521}}, Case{521, {521}}, Case{522, {521, 522}}, Case{1000, {521, 1000}}}) {
        SCOPED_TRACE(c.total);
        // The first field lengthens the descriptor by the given number of bytes, so the total
        // comes out as asked; for the first row it is 0.
        FlashStack stack(true, sim::UsbFaults{uint16_t(c.total - base), {}, 0});
        ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
        std::vector<uint32_t> reads;
        for (auto& t : stack.bus().transfers())
            if (t.function == kGet && t.descriptorType == USB_CONFIGURATION_DESCRIPTOR_TYPE)
                reads.push_back(t.length);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(stack.extension()->UsbConfigurationDescriptor->wTotalLength, c.total);
        EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR, {}, c.total).out.size(), c.total);
        // One byte too few is an error, not a shortened descriptor.
        EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR, {}, c.total - 1).status,
                  STATUS_DEVICE_DATA_ERROR);
    }
}

TEST(FlashStart, ASecondInterfaceIsRefusedByTheDeviceNameAndTheFirstKeepsWorking) {
    FlashStack first;
    ASSERT_EQ(first.startStatus(), STATUS_SUCCESS);
    // Counted after the first start, so the equality below shows that the refused second stack
    // holds no driver memory even while its object is still alive.
    ULONG blocks = driverPoolBlocks();
    FlashStack second;
    EXPECT_EQ(second.startStatus(), STATUS_OBJECT_NAME_COLLISION);
    // The name clash is found before anything goes to the second device.
    EXPECT_TRUE(second.bus().transfers().empty());
    EXPECT_EQ(driverPoolBlocks(), LONG(blocks));
    EXPECT_EQ(first.send(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, {}, 18).status, STATUS_SUCCESS);
}

TEST(FlashStart, AFailedStartRefusesEverythingAndLeavesNothingBehind) {
    // Fails each descriptor read. The first of them ends the start, so the bus sees one transfer:
    // no retry, no configuration select.
    auto stallDescriptors = [](const sim::UsbTransfer& t) { return t.function == kGet; };
    ULONG poolBefore = poolBlocksOutstanding();
    {
        FlashStack stack(true, sim::UsbFaults{0, stallDescriptors, 0});
        EXPECT_EQ(stack.startStatus(), STATUS_UNSUCCESSFUL);
        EXPECT_EQ(stack.bus().transfers().size(), 1u);
    }
    EXPECT_EQ(driverPoolBlocks(), 0);
    EXPECT_EQ(poolBlocksOutstanding(), poolBefore);
}

// Every allocation of start failing in turn: the start fails with insufficient resources and
// takes nothing with it, until enough succeed.
TEST(FlashStart, AllocationFailuresDuringStartLeaveNothingAllocated) {
    ULONG poolBefore = poolBlocksOutstanding();
    NTSTATUS status = STATUS_INSUFFICIENT_RESOURCES;
    // Each round lets one more allocation through before the failure. The loop ends when the
    // failure lies beyond the last allocation of the start; the limit of 20 keeps it from running
    // on, and the check after the loop then reports it.
    for (ULONG succeed = 0; status == STATUS_INSUFFICIENT_RESOURCES && succeed < 20; ++succeed) {
        SCOPED_TRACE(succeed);
        // Built without starting, so that the failure can be armed between add-device and start
        // and hits only allocations made by the start.
        FlashStack stack(false);
        ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
        failPoolAllocations(succeed, 1);
        status = pnpStart(stack.node());
        // Disarmed before anything else runs, so a failure not yet used up cannot hit the teardown
        // or the next round.
        failPoolAllocations(0, 0);
        if (status == STATUS_SUCCESS)
            break;
        EXPECT_EQ(status, STATUS_INSUFFICIENT_RESOURCES);
        // A failed start takes the node all the way to removed, and with it the memory from
        // add-device.
        EXPECT_EQ(pnpNodeState(stack.node()), NodeState::Removed);
        EXPECT_EQ(driverPoolBlocks(), 0);
    }
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(driverPoolBlocks(), 0);
    EXPECT_EQ(poolBlocksOutstanding(), poolBefore);
    EXPECT_EQ(assertionReports(), 0u);
}

TEST(FlashStart, AStopDeconfiguresAndAStartReadsTheDescriptorsAgain) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    // The list now begins with the stop, so the comparison below covers the stop and the second
    // start together.
    stack.bus().clearTransfers();
    ASSERT_EQ(pnpQueryStop(stack.node()), STATUS_SUCCESS);
    ASSERT_EQ(pnpStop(stack.node()), STATUS_SUCCESS);
    // Configuration 0 is the unconfigured state of a USB device.
    EXPECT_EQ(stack.bus().configuration(), 0);
    EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, {}, 18).status, STATUS_DELETE_PENDING);
    ASSERT_EQ(pnpStart(stack.node()), STATUS_SUCCESS);
    // The second start repeats the full sequence and does not reuse the descriptors read before
    // the stop.
    EXPECT_EQ(steps(stack.bus().transfers()),
              (std::vector<Step>{{kSelect, 0, 0, true},
                                 {kGet, USB_DEVICE_DESCRIPTOR_TYPE, 18, false},
                                 {kGet, USB_CONFIGURATION_DESCRIPTOR_TYPE, 521, false},
                                 {kSelect, 0, 0, false}}));
    EXPECT_EQ(stack.send(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, {}, 18).status, STATUS_SUCCESS);
    // Removes the device explicitly, so the driver's memory can be checked while the stack object
    // is still there.
    stack.remove();
    EXPECT_EQ(driverPoolBlocks(), 0);
    EXPECT_EQ(assertionReports(), 0u);
}

TEST(FlashStart, TraceLevelsZeroAndTwo) {
    struct Case {
        LONG level;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Level 0 writes no driver line, level 2 the entry and exit of the main steps, and level 4
    // adds the plug-and-play requests and the allocation counts. The absent lists hold each level
    // to its upper bound.
    const Case cases[] = {
        {0, {}, {"KBX3FLASH: "}},
        {2,
         {"KBX3FLASH: enter BulkUsb_PnPAddDevice()", "KBX3FLASH: enter BulkUsb_StartDevice",
          "KBX3FLASH: exit BulkUsb_StartDevice (0)", "KBX3FLASH: exit BulkUsb_RemoveDevice() status = 0x0"},
         {"IRP_MJ_PNP", "gExAllocCount", "BulkUsb_CallUSBD", "BulkUsb_SelectInterface"}},
        {4,
         {"KBX3FLASH: enter BulkUsb_ProcessPnPIrp() IRP_MJ_PNP, minor IRP_MN_START_DEVICE",
          "KBX3FLASH: BULKUSB_ExAllocatePool() gExAllocCount = dec 1"},
         {"BulkUsb_CallUSBD() URB status"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        arcus_test::TempMachine machine;
        // Set before the stack is built, because the add-device line is written during its
        // construction.
        gDebugLevel = c.level;
        {
            // The inner block ends before the log is read: the exit line of the removal is written
            // only when the stack goes away.
            FlashStack stack;
            ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
        }
        // The level is a global shared with the other tests, so it is put back before the checks.
        gDebugLevel = 2;
        std::string log = platform::readDebugLog();
        for (auto& text : c.present)
            EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
        for (auto& text : c.absent)
            EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
    }
}
