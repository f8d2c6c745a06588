/*
 * Drives a simulated flash device through its vendor requests, the way an updater would: data is
 * loaded into a staging block in two halves, then a program command moves it to a flash address.
 * The tests read the result back through the device's own view of its flash, its firmware version
 * and its read request. They also probe the edges of the writable window, the guard word each
 * request must carry, and the separate EEPROM words.
 */
#include "sim/hardware/flash_device.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sim;
using namespace sim::flash;

namespace {

// The update page's cycle: two 8-byte loads into the staging block, then one program command.
bool programBlock(FlashDevice& d, uint16_t address, const uint8_t* bytes) {
    std::span<const uint8_t> first(bytes, 8), second(bytes + 8, 8);
    // The target address appears twice, here with its low byte first and again as the request
    // index below; the device refuses the command when the two differ. The last byte is the block
    // length.
    uint8_t command[6] = {12, 9, 1, uint8_t(address), uint8_t(address >> 8), 16};
    // The halves must be staged before the command, and `&&` stops at the first refusal, so a
    // half-loaded block is never programmed.
    return d.vendorOut(kLoadRequest, kFlashGuardWord, 0x100, first) &&
           d.vendorOut(kLoadRequest, kFlashGuardWord, 0x108, second) &&
           d.vendorOut(kProgramRequest, kFlashGuardWord, address, command);
}

} // namespace

TEST(FlashDevice, UpdateThroughTheStagingCycleChangesTheFirmwareVersion) {
    FlashDevice d = FlashDevice::withFirmware({0x0109, u"ARCUS12"});
    EXPECT_EQ(d.firmwareVersion(), (FirmwareVersion{0x0109, u"ARCUS12"}));
    FlashDevice::Flash image = makeFirmwareImage({0x010A, u"ARCUS12-NEW"}, 0x33); // name cut to 10 units
    const auto bootLoader =
        std::vector<uint8_t>(d.flashBytes().begin(), d.flashBytes().begin() + kWindowStart);
    // Covers the window up to the end of the flash in 16-byte blocks; everything below it must
    // stay as it was.
    for (uint32_t a = kWindowStart; a < kFlashSize; a += 16)
        ASSERT_TRUE(programBlock(d, uint16_t(a), image.data() + a)) << a;
    EXPECT_EQ(d.firmwareVersion(), (FirmwareVersion{0x010A, u"ARCUS12-NE"}));
    EXPECT_TRUE(std::equal(bootLoader.begin(), bootLoader.end(), d.flashBytes().begin()));
    EXPECT_TRUE(std::equal(image.begin() + kWindowStart, image.end(), d.flashBytes().begin() + kWindowStart));
}

TEST(FlashDevice, RefusesOutsideTheWindowAndWithoutTheGuardWord) {
    FlashDevice d = FlashDevice::withFirmware({0x0100, u"X"});
    const FlashDevice::Flash before = d.flashBytes();
    uint8_t block[16];
    std::fill(std::begin(block), std::end(block), 0x00);
    // This block would end at 0x7FF, just below the window.
    EXPECT_FALSE(programBlock(d, 0x07F0, block));
    EXPECT_FALSE(programBlock(d, 0x3FF8, block)); // would run past the flash
    EXPECT_FALSE(programBlock(d, 0x4000, block));
    uint8_t eight[8] = {};
    // Eight bytes from 0x109 would run one past the 16-byte staging block, and 0x0FF starts one
    // before it.
    EXPECT_FALSE(d.vendorOut(kLoadRequest, kFlashGuardWord, 0x109, eight));
    EXPECT_FALSE(d.vendorOut(kLoadRequest, kFlashGuardWord, 0x0FF, eight));
    EXPECT_FALSE(d.vendorOut(kLoadRequest, 0x1234, 0x100, eight));
    uint8_t wrongCommand[6] = {12, 9, 2, 0x00, 0x08, 16};
    EXPECT_FALSE(d.vendorOut(kProgramRequest, kFlashGuardWord, 0x800, wrongCommand));
    // The command names 0x0810 while the index says 0x0800.
    uint8_t otherAddress[6] = {12, 9, 1, 0x10, 0x08, 16};
    EXPECT_FALSE(d.vendorOut(kProgramRequest, kFlashGuardWord, 0x800, otherAddress));
    EXPECT_EQ(d.flashBytes(), before);
    // The last block that fits, ending exactly at 0x4000, still works after all the refusals.
    EXPECT_TRUE(programBlock(d, 0x3FF0, block));
}

TEST(FlashDevice, ReadsStopAtTheEndOfTheFlash) {
    FlashDevice d = FlashDevice::withFirmware({0x0100, u"X"});
    std::vector<uint8_t> out(130, 0xAB);
    auto n = d.vendorIn(kReadRequest, kFlashGuardWord, 0x800, std::span(out).first(128));
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 128u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 128, d.flashBytes().begin() + 0x800));
    EXPECT_EQ(out[128], 0xAB);
    n = d.vendorIn(kReadRequest, kFlashGuardWord, 0x3FC0, std::span(out).first(128));
    ASSERT_TRUE(n);
    // 128 bytes from 0x3FC0 would reach 0x4040, so the read is cut to the 64 left before 0x4000.
    EXPECT_EQ(*n, 64u);
    EXPECT_FALSE(d.vendorIn(kReadRequest, kFlashGuardWord, 0x7FF, out));
    EXPECT_FALSE(d.vendorIn(kReadRequest, kFlashGuardWord, 0x4000, out));
    EXPECT_FALSE(d.vendorIn(kReadRequest, kEepromGuardWord + 1, 0x800, out));
}

TEST(FlashDevice, EepromWordsAndTheBlankBootLoader) {
    FlashDevice d = FlashDevice::blank();
    EXPECT_FALSE(d.firmwareVersion());
    uint8_t word[2] = {0x05, 0x04};
    ASSERT_TRUE(d.vendorOut(kProgramRequest, kEepromGuardWord, 1, word));
    // Valid word indexes end at kEepromWords - 1.
    EXPECT_FALSE(d.vendorOut(kProgramRequest, kEepromGuardWord, kEepromWords, word));
    EXPECT_FALSE(d.vendorOut(kProgramRequest, kFlashGuardWord + 1, 1, word));
    uint8_t out[3] = {0xAA, 0xAA, 0xAA};
    auto n = d.vendorIn(kReadRequest, kEepromGuardWord, 1, out);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 2u);
    EXPECT_EQ(out[0], 0x05);
    EXPECT_EQ(out[1], 0x04);
    EXPECT_EQ(out[2], 0xAA);
    // Words are stored low byte first, so 05 04 reads as 0x0405.
    EXPECT_EQ(d.eeprom()[1], 0x0405);
    // A word is not split: room for one byte is refused instead of being half filled.
    EXPECT_FALSE(d.vendorIn(kReadRequest, kEepromGuardWord, 2, std::span(out).first(1)));
}
