// The device-control requests of the flash-update driver: what each code, length and request
// field does, on the wire and in the answer.

#include "tests/flashdrv/flash_stack.h"

#include "platform/time/testclock.h"
#include "sim/hardware/flash_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace flash_test;
using namespace kbx3;

namespace {

// Each test builds its own FlashStack, checks the start status, sends device-control requests
// through the stack and judges both ends: the Reply's status and output, and the transfers
// recorded by the simulated bus. That record grows with every request, so the tests take
// differences, clear it, or look at its last entry right after a send. Tests that meet a busy
// flash enable the TestClock before they build the stack, step it by hand and disable it at the
// end. The removal tests also read the node's state and the driver's pool blocks, which must fall
// to zero once the device is removed.
size_t vendorTransfers(sim::UsbBusDevice& bus) {
    size_t n = 0;
    for (auto& t : bus.transfers())
        n += t.function == platform::usbd::URB_FUNCTION_VENDOR_DEVICE;
    return n;
}

// Changes only the length field in a copy of the request; the block itself keeps its full size. A
// read can so ask for 64 bytes where readRequest would fill in 128.
std::vector<uint8_t> withLength(const FlashRequest& r, uint16_t wLength) {
    FlashRequest copy = r;
    copy.wLength = wLength;
    return bytesOf(copy);
}

} // namespace

// Every refusal happens before the device is touched; each accepted case reaches it once. The same
// table runs against the native driver under Wine.
TEST(FlashRequests, CodesLengthsAndFieldsOutOfRangeAreRefused) {
    // The table's header carries its own status numbers because it includes nothing of either
    // kernel. This ties them to the kernel model's values at compile time, so the two sets cannot
    // drift apart unnoticed.
    static_assert(status::kSuccess == STATUS_SUCCESS && status::kUnsuccessful == STATUS_UNSUCCESSFUL &&
                  status::kInvalidParameter == STATUS_INVALID_PARAMETER &&
                  status::kDeviceDataError == STATUS_DEVICE_DATA_ERROR);
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    // Taken before the first case and compared after the last: the accepted cases too must leave
    // the flash as it was.
    const auto flashBefore = stack.device().flash().flashBytes();
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.what);
        // The count runs over the whole life of the stack, so each case is judged by the
        // difference it makes.
        size_t before = vendorTransfers(stack.bus());
        Reply reply = stack.send(c.code, c.in, c.outLength);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.out.size(), c.returned);
        EXPECT_EQ(vendorTransfers(stack.bus()) - before, c.transfers);
    }
    EXPECT_EQ(stack.device().flash().flashBytes(), flashBefore);
}

TEST(FlashRequests, TheStagingCycleProgramsTheFlashAndReadsItBack) {
    platform::TestClock::enable(1000);
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    std::vector<uint8_t> image(64);
    // Since 37 is odd, the 64 bytes are all different (5, 42, 79, and so on, wrapping at 256, so
    // byte 7 is 264 - 256 = 8). A swapped or misplaced half block would show in the comparison.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 37 + 5);
    // Four blocks of 16 bytes go to 0x1000, 0x1010, 0x1020 and 0x1030. Each is staged in two
    // halves of 8 bytes, at 0x100 and 0x108, before the program request names the flash address.
    // Both halves must be loaded first, as programming takes what was staged.
    for (uint16_t block = 0; block < 4; ++block) {
        uint16_t address = uint16_t(0x1000 + 16 * block);
        const uint8_t* data = image.data() + 16 * block;
        ASSERT_EQ(stack.send(IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x100, data)), 0).status,
                  STATUS_SUCCESS);
        ASSERT_EQ(stack.send(IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x108, data + 8)), 0).status,
                  STATUS_SUCCESS);
        ASSERT_EQ(stack.send(IOCTL_KBX3_PROG_BUFFER, bytesOf(programRequest(address)), 0).status,
                  STATUS_SUCCESS);
        platform::TestClock::advance(10); // the page's pace after a program step
    }
    // The request's length field and the output length both say 64, and 64 bytes come back
    // although the transfer on the bus is longer.
    Reply read = stack.send(IOCTL_KBX3_READ_FLASH, withLength(readRequest(0x1000), 64), 64);
    ASSERT_EQ(read.status, STATUS_SUCCESS);
    EXPECT_EQ(read.out, image);
    // On the wire: the flash guard word in wValue, and always a whole 128-byte read.
    sim::UsbTransfer last = stack.bus().transfers().back();
    EXPECT_TRUE(last.in);
    EXPECT_EQ(last.request, kReadRequest);
    EXPECT_EQ(last.value, kFlashGuardWord);
    // The flash address travels in the index, since the value field is taken by the guard word.
    EXPECT_EQ(last.index, 0x1000);
    EXPECT_EQ(last.length, 128u);
    platform::TestClock::disable();
}

TEST(FlashRequests, EepromWordsTravelWithTheEepromGuardWord) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    ASSERT_EQ(stack.send(IOCTL_KBX3_WRITE_EEPROM_WORD, eepromRequest(1, 0x0305), 0).status, STATUS_SUCCESS);
    // The simulated EEPROM is indexed by word, and so is the request's address: 1 means the second
    // word, not the second byte.
    EXPECT_EQ(stack.device().flash().eeprom()[1], 0x0305);
    sim::UsbTransfer write = stack.bus().transfers().back();
    // The write goes out as request 5 with two bytes of data; the read further down uses 0x85, the
    // same number with the top bit set.
    EXPECT_EQ((std::tuple{write.in, write.request, write.value, write.index, write.length}),
              (std::tuple{false, uint8_t(5), kEepromGuardWord, uint16_t(1), 2u}));
    Reply read = stack.send(IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 2);
    ASSERT_EQ(read.status, STATUS_SUCCESS);
    // The word comes back low byte first, so 0x0305 is read as 05 03.
    EXPECT_EQ(read.out, (std::vector<uint8_t>{0x05, 0x03}));
    sim::UsbTransfer in = stack.bus().transfers().back();
    EXPECT_EQ((std::tuple{in.in, in.request, in.value, in.index}),
              (std::tuple{true, uint8_t(0x85), kEepromGuardWord, uint16_t(1)}));
}

TEST(FlashRequests, StringDescriptorsGiveTheCharactersWithoutTheHeader) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    auto product = *stack.device().usbStringDescriptor(2);
    // The first two bytes of a USB string descriptor are its length and its type. The driver's
    // answer is expected to begin after them.
    std::vector<uint8_t> characters(product.begin() + 2, product.end());
    // Counted after the start, so that the blocks the driver keeps while started belong to the
    // baseline and only what the requests leave behind would show.
    LONG heldSinceStart = driverPoolBlocks();
    struct Case {
        uint32_t outLength;
        NTSTATUS status;
    };
    // Three output lengths: more than enough, exactly the characters, and one byte short. The
    // short one fails with no output at all instead of a cut string.
    for (Case c : {Case{256, STATUS_SUCCESS}, Case{uint32_t(characters.size()), STATUS_SUCCESS},
                   Case{uint32_t(characters.size() - 1), STATUS_DEVICE_DATA_ERROR}}) {
        SCOPED_TRACE(c.outLength);
        Reply reply = stack.send(IOCTL_KBX3_GET_STRING_DESCRIPTOR, {2, 0, 0, 0}, c.outLength);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.out, c.status == STATUS_SUCCESS ? characters : std::vector<uint8_t>{});
        sim::UsbTransfer t = stack.bus().transfers().back();
        // Type 3 is a string descriptor and index 2 comes from the first input byte. The length
        // asked for on the bus is 256, not the caller's output length.
        EXPECT_EQ((std::tuple{t.descriptorType, t.descriptorIndex, t.languageId, t.length}),
                  (std::tuple{uint8_t(3), uint8_t(2), uint16_t(0), 256u}));
    }
    EXPECT_EQ(driverPoolBlocks(), heldSinceStart); // the fresh blocks of each request are gone again
}

TEST(FlashRequests, EveryStateButStartedRefusesWithDeletePending) {
    struct Case {
        const char* what;
        bool start;
        NTSTATUS (*enter)(const DeviceNodeRef&);
    };
    const Case cases[] = {
        {"before start", false, nullptr},
        {"stop pending", true, &pnpQueryStop},
        {"remove pending", true, &pnpQueryRemove},
        {"stopped", true,
         [](const DeviceNodeRef& n) {
             // A stop is asked for before it is carried out. Only the status of the stop itself is
             // returned to the test.
             pnpQueryStop(n);
             return pnpStop(n);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashStack stack(c.start);
        // Holds for the case that is never started as well: there the stack still reports success.
        ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
        if (c.enter) {
            ASSERT_EQ(c.enter(stack.node()), STATUS_SUCCESS);
        }
        // Drops what the start put on the bus, so the empty list at the end speaks for the refused
        // requests alone.
        stack.bus().clearTransfers();
        EXPECT_EQ(stack.send(IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 2).status, STATUS_DELETE_PENDING);
        EXPECT_EQ(stack.send(IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, {}, 18).status, STATUS_DELETE_PENDING);
        KernelFile* file = nullptr;
        // Opening the device is refused with the same status as a request.
        EXPECT_EQ(ioOpenFile(stack.fdo(), u"", &file), STATUS_DELETE_PENDING);
        EXPECT_TRUE(stack.bus().transfers().empty());
    }
}

TEST(FlashRequests, SurpriseRemovalRefusesTheOpenFileAndRemovesOnItsClose) {
    FlashStack stack;
    ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
    KernelFile* file = nullptr;
    ASSERT_EQ(ioOpenFile(stack.fdo(), u"", &file), STATUS_SUCCESS);
    // One buffer serves both ways: four bytes of request go in and the two bytes of the word come
    // out.
    std::vector<uint8_t> buffer = eepromRequest(1);
    ULONG_PTR information = 0;
    ASSERT_EQ(ioDeviceControl(file, IOCTL_KBX3_READ_EEPROM_WORD, buffer.data(), 4, 2, &information),
              STATUS_SUCCESS);
    pnpSurpriseRemoval(stack.node());
    // The removal is carried out on the manager's thread, so the state is read only after that
    // thread has come to rest.
    pnpWaitIdle();
    // The open file keeps the node in this state; the final removal follows when the file is
    // closed below.
    EXPECT_EQ(pnpNodeState(stack.node()), NodeState::SurpriseRemoved);
    EXPECT_EQ(ioDeviceControl(file, IOCTL_KBX3_READ_EEPROM_WORD, buffer.data(), 4, 2, &information),
              STATUS_DELETE_PENDING);
    EXPECT_EQ(information, 0u);
    ioCloseFile(file);
    pnpWaitIdle();
    EXPECT_EQ(pnpNodeState(stack.node()), NodeState::Removed);
    EXPECT_EQ(driverPoolBlocks(), 0);
}

// A request waiting on the busy device holds the removal until it has finished.
TEST(FlashRequests, RemovalWaitsForARequestInProgress) {
    platform::TestClock::enable(5000);
    // Taken before the stack exists and compared after its scope has ended, so the stack's own
    // blocks are covered too.
    ULONG poolBefore = poolBlocksOutstanding();
    {
        FlashStack stack;
        ASSERT_EQ(stack.startStatus(), STATUS_SUCCESS);
        const uint8_t zeros[8] = {};
        ASSERT_EQ(stack.send(kbx3::IOCTL_KBX3_LOAD_BUFFER, bytesOf(loadRequest(0x100, zeros)), 0).status,
                  STATUS_SUCCESS);
        ASSERT_EQ(stack.send(kbx3::IOCTL_KBX3_PROG_BUFFER, bytesOf(programRequest(0x800)), 0).status,
                  STATUS_SUCCESS);
        // The flash is busy now: the next request waits on the bus.
        Reply reply;
        // The send does not return while the flash is busy, so it needs a thread of its own; this
        // one has to start the removal and move the clock.
        std::thread client([&] { reply = stack.send(IOCTL_KBX3_READ_EEPROM_WORD, eepromRequest(1), 2); });
        // The removal may begin only once the request has reached the bus. Started earlier, it
        // could win the race and the request would be refused.
        while (stack.bus().pendingTransfers() == 0)
            std::this_thread::yield();
        pnpSurpriseRemoval(stack.node());
        // The removal runs on the manager's thread and waits there for the request.
        while (!readFlag(stack.extension()->DeviceRemoved))
            std::this_thread::yield();
        // Real time, not the test clock: a removal that failed to wait would get the chance to
        // finish here and be caught by the next two checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(pnpNodeState(stack.node()), NodeState::SurpriseRemoved);
        EXPECT_GT(driverPoolBlocks(), 0);
        // Ends the busy time of the program step, which lets the waiting read finish and then the
        // removal.
        platform::TestClock::advance(sim::flash::kProgramBusyMs);
        // The client writes the reply, so it may be read only after the join.
        client.join();
        EXPECT_EQ(reply.status, STATUS_SUCCESS);
        EXPECT_EQ(reply.out, (std::vector<uint8_t>{0x00, 0x02}));
        pnpWaitIdle();
        EXPECT_EQ(pnpNodeState(stack.node()), NodeState::Removed);
        EXPECT_EQ(driverPoolBlocks(), 0);
    }
    EXPECT_EQ(poolBlocksOutstanding(), poolBefore);
    EXPECT_EQ(assertionReports(), 0u);
    platform::TestClock::disable();
}
