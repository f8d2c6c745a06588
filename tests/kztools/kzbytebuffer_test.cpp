/*
 * Pins down how a byte buffer grows, moves its positions and encodes values. Writes and reads each
 * have their own position in the same memory; skip, rewind and seekEnd move both. Integers are
 * stored low byte first, and strings and blocks follow a 4-byte count, so values must be read back
 * in the order they were written. A buffer either owns its memory and can grow, or borrows memory
 * of a fixed size. Reads past the end report failure, and the tests fix what is then left in the
 * target.
 */
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Takes all of size(), including a tail that was never written, not just the bytes up to the write
// position.
std::vector<uint8_t> contents(const KzByteBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.size()};
}

// A buffer over given bytes that owns its copy, for reading tests.
KzByteBuffer ownedWith(const std::vector<uint8_t>& bytes) {
    KzByteBuffer buffer;
    buffer.write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the buffer twice as large as its data, so 4 bytes would give a size of 8.
    // Cutting it back makes reads end right after the last given byte.
    buffer.resize(static_cast<int>(bytes.size()));
    return buffer;
}

} // namespace

TEST(KzByteBuffer, SizedBufferIsZeroFilledAndOwned) {
    KzByteBuffer buffer(5);
    EXPECT_EQ(contents(buffer), std::vector<uint8_t>(5, 0));
    EXPECT_FALSE(buffer.isBorrowed());
    EXPECT_EQ(buffer.remaining(), 5);
}

TEST(KzByteBuffer, WriteGrowsToTwiceTheSumOfSizeAndCount) {
    KzByteBuffer buffer;
    EXPECT_EQ(buffer.write("abc", 3), 3);
    EXPECT_EQ(buffer.size(), 6);
    EXPECT_EQ(buffer.write("defg", 4), 4);
    // The sum uses the old size, not the write position: 2 * (6 + 4) = 20, although only 7 bytes
    // are in use.
    EXPECT_EQ(buffer.size(), 20);
    EXPECT_EQ(buffer.writePosition(), 7);
    EXPECT_EQ(std::memcmp(buffer.data(), "abcdefg", 7), 0);
    // Growth leaves the unwritten tail zero and readable.
    EXPECT_EQ(buffer.data()[7], 0);
    // Counts from the read position to the size, so the unwritten tail is readable as well.
    EXPECT_EQ(buffer.remaining(), 20);
}

TEST(KzByteBuffer, BorrowedBufferNeverGrowsResetsOrFrees) {
    uint8_t memory[6] = {1, 2, 3, 4, 0xEE, 0xEE};
    {
        KzByteBuffer view(memory, 4);
        EXPECT_TRUE(view.isBorrowed());
        // A write that does not fit is cut short: 4 of the 6 bytes go in, and the return value
        // says so. The next write finds no room and returns 0.
        EXPECT_EQ(view.write("abcdef", 6), 4);
        EXPECT_EQ(view.size(), 4);
        EXPECT_EQ(view.write("x", 1), 0);
        EXPECT_FALSE(view.reset(10));
        EXPECT_FALSE(view.resize(10));
        EXPECT_EQ(view.size(), 4);
        EXPECT_EQ(view.data(), memory);
    }
    // Guard bytes beyond the view are untouched; the stack memory was not freed (ASan would say).
    EXPECT_EQ(std::memcmp(memory, "abcd\xEE\xEE", 6), 0);
}

TEST(KzByteBuffer, ResizeKeepsPrefixAndClampsPositions) {
    KzByteBuffer buffer;
    buffer.write("abcdef", 6);
    // Moves both positions, which leaves the read position at 5 and the write position beyond it;
    // both lie past the new size of 3 and have to be pulled back.
    buffer.skip(5);
    ASSERT_TRUE(buffer.resize(3));
    EXPECT_EQ(buffer.size(), 3);
    EXPECT_EQ(buffer.readPosition(), 3);
    EXPECT_EQ(buffer.writePosition(), 3);
    EXPECT_EQ(std::memcmp(buffer.data(), "abc", 3), 0);
    // Unlike resize, reset drops the contents: zero-filled memory and both positions at 0.
    ASSERT_TRUE(buffer.reset(4));
    EXPECT_EQ(contents(buffer), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(buffer.readPosition(), 0);
    EXPECT_EQ(buffer.writePosition(), 0);
    // A refused reset leaves the buffer as it was.
    EXPECT_FALSE(buffer.reset(-1));
    EXPECT_EQ(buffer.size(), 4);
}

TEST(KzByteBuffer, IntegersAreLittleEndianAndRoundTrip) {
    KzByteBuffer buffer;
    buffer.writeByte(0xAB);
    buffer.writeBool(true);
    buffer.writeInt16(-2);
    buffer.writeInt32(0x12345678);
    std::vector<uint8_t> expected = {0xAB, 1, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12};
    // Must hold before the next line, which reads 8 bytes straight from the memory.
    ASSERT_GE(buffer.size(), 8);
    EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + 8), expected);

    uint8_t byte = 0;
    bool flag = false;
    int16_t shortValue = 0;
    int32_t longValue = 0;
    EXPECT_TRUE(buffer.readByte(byte));
    EXPECT_TRUE(buffer.readBool(flag));
    EXPECT_TRUE(buffer.readInt16(shortValue));
    EXPECT_TRUE(buffer.readInt32(longValue));
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(flag);
    EXPECT_EQ(shortValue, -2);
    EXPECT_EQ(longValue, 0x12345678);
}

TEST(KzByteBuffer, BoolIsTrueOnlyForOne) {
    KzByteBuffer buffer = ownedWith({1, 0, 2, 0xFF});
    const bool expected[] = {true, false, false, false};
    for (bool want : expected) {
        // Starts as the opposite of the expected value, so a read that stored nothing would be
        // noticed.
        bool value = !want;
        EXPECT_TRUE(buffer.readBool(value));
        EXPECT_EQ(value, want);
    }
    bool untouched = true;
    EXPECT_FALSE(buffer.readBool(untouched));
    EXPECT_TRUE(untouched);
}

TEST(KzByteBuffer, MissingBytesLeaveTheirPartOfTheTargetUnchanged) {
    KzByteBuffer buffer = ownedWith({0x12, 0x34});
    uint32_t value = 0xDEADBEEF;
    EXPECT_FALSE(buffer.readInt32(value));
    // The two bytes present replace the low half, lowest byte first, and the upper half 0xDEAD
    // stays. They are consumed even though the read fails.
    EXPECT_EQ(value, 0xDEAD3412u);
    EXPECT_TRUE(buffer.atEnd());

    KzByteBuffer one = ownedWith({0x7F});
    int16_t shortValue = -1;
    EXPECT_FALSE(one.readInt16(shortValue));
    EXPECT_EQ(static_cast<uint16_t>(shortValue), 0xFF7F);
}

TEST(KzByteBuffer, StringRoundTripAndStopAtFirstNul) {
    KzByteBuffer buffer;
    buffer.writeString("volume level");
    buffer.writeString("");
    // Each string takes a 4-byte count, its characters and a closing NUL: 12 + 1 bytes of text for
    // the first, 1 for the empty one.
    EXPECT_EQ(buffer.writePosition(), 4 + 13 + 4 + 1);

    std::string text = "sentinel";
    EXPECT_TRUE(buffer.readString(text));
    EXPECT_EQ(text, "volume level");
    text = "sentinel";
    EXPECT_TRUE(buffer.readString(text));
    EXPECT_EQ(text, "");

    // The whole count is consumed even when a NUL ends the text early.
    KzByteBuffer early = ownedWith({6, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0, 0x55});
    EXPECT_TRUE(early.readString(text));
    EXPECT_EQ(text, "ab");
    // 4 bytes of count plus the 6 it names; the next read would begin at 0x55.
    EXPECT_EQ(early.readPosition(), 10);
}

TEST(KzByteBuffer, KzStringUsesTheSameEncoding) {
    KzByteBuffer buffer;
    buffer.writeString(KzString("caption"));
    buffer.writeString(std::string("plain"));
    buffer.writeInt32(50); // a count past the end
    EXPECT_EQ(buffer.writePosition(), 4 + 8 + 4 + 6 + 4);

    // A borrowed view over just the written part, so nothing follows the count of 50; the buffer
    // itself may have a zero tail. The view points into that buffer, which must stay alive and
    // unchanged meanwhile.
    KzByteBuffer view(buffer.data(), buffer.writePosition());
    std::string plain;
    EXPECT_TRUE(view.readString(plain));
    EXPECT_EQ(plain, "caption");
    KzString text("sentinel");
    EXPECT_TRUE(view.readString(text));
    EXPECT_EQ(text, "plain");
    text = "sentinel";
    EXPECT_FALSE(view.readString(text));
    // A failed string read clears the target, whereas a failed integer read keeps the old bytes.
    EXPECT_EQ(text, "");
}

TEST(KzByteBuffer, CountsThatDoNotFitReadAsEmptyAndConsumeOnlyTheCount) {
    const std::vector<std::vector<uint8_t>> cases = {
        {5, 0, 0, 0, 'a', 'b', 'c', 0},     // one byte short
        {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, // huge unsigned count
        {0x00, 0x00, 0x00, 0x80, 'a'},      // negative as signed
        {2, 0},                             // the count itself is cut off
    };
    for (const auto& bytes : cases) {
        KzByteBuffer forString = ownedWith(bytes);
        std::string text = "sentinel";
        EXPECT_FALSE(forString.readString(text));
        EXPECT_EQ(text, "");
        // When the count itself is cut off, the 2 bytes there are consumed; otherwise the position
        // stops after the 4 bytes of the count, before the text.
        EXPECT_EQ(forString.readPosition(), std::min<int>(4, static_cast<int>(bytes.size())));

        KzByteBuffer forBlock = ownedWith(bytes);
        KzByteBuffer block;
        // Old contents show that a failed read empties the block instead of leaving it alone.
        block.write("old", 3);
        EXPECT_FALSE(forBlock.readBlock(block));
        EXPECT_EQ(block.size(), 0);
        EXPECT_EQ(block.writePosition(), 0);
        EXPECT_EQ(forBlock.readPosition(), forString.readPosition());
    }
}

TEST(KzByteBuffer, BlockCarriesTheWrittenPartOnly) {
    KzByteBuffer inner;
    inner.write("xyz", 3); // size 6, written 3
    KzByteBuffer outer;
    // Stores a count of 3 and the 3 written bytes; the unused half of the inner buffer stays
    // behind.
    outer.writeBlock(inner);
    outer.writeByte(0x42);

    KzByteBuffer block;
    EXPECT_TRUE(outer.readBlock(block));
    // The block owns its bytes and is no view into the outer buffer.
    EXPECT_FALSE(block.isBorrowed());
    EXPECT_EQ(block.size(), 3);
    EXPECT_EQ(block.writePosition(), 3);
    EXPECT_EQ(std::memcmp(block.data(), "xyz", 3), 0);
    uint8_t after = 0;
    EXPECT_TRUE(outer.readByte(after));
    EXPECT_EQ(after, 0x42);
}

TEST(KzByteBuffer, PeekLooksAheadWithinRemaining) {
    KzByteBuffer buffer = ownedWith({9, 8, 7});
    buffer.skip(1);
    EXPECT_EQ(buffer.peek(0), 8);
    EXPECT_EQ(buffer.peek(1), 7);
    // Two bytes remain, so offset 2 is the first one past the end. Offsets outside the range give
    // 0, which looks the same as a stored zero byte.
    EXPECT_EQ(buffer.peek(buffer.remaining()), 0);
    EXPECT_EQ(buffer.peek(-1), 0);
    EXPECT_EQ(buffer.readPosition(), 1);
}

TEST(KzByteBuffer, SkipRewindAndSeekEndMoveBothPositions) {
    KzByteBuffer buffer(10);
    buffer.skip(4);
    EXPECT_EQ(buffer.readPosition(), 4);
    EXPECT_EQ(buffer.writePosition(), 4);
    // 4 + 7 would be 11; both positions stop at the size of 10.
    buffer.skip(7);
    EXPECT_EQ(buffer.readPosition(), 10);
    EXPECT_EQ(buffer.writePosition(), 10);
    EXPECT_TRUE(buffer.atEnd());
    buffer.rewind();
    EXPECT_EQ(buffer.readPosition(), 0);
    EXPECT_EQ(buffer.writePosition(), 0);
    buffer.seekEnd();
    EXPECT_EQ(buffer.readPosition(), 10);
    EXPECT_EQ(buffer.writePosition(), 10);
}

TEST(KzByteBuffer, ReadStopsAtTheEnd) {
    KzByteBuffer buffer = ownedWith({1, 2, 3});
    uint8_t out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Asks for more than there is: 3 bytes arrive and the rest of the target keeps its filler.
    EXPECT_EQ(buffer.read(out, 5), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{1, 2, 3, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(buffer.read(out, 1), 0);
}

TEST(KzByteBuffer, MoveTransfersOwnership) {
    KzByteBuffer source;
    source.write("abc", 3);
    // Noted before the move; finding the same address in the target shows that the memory changed
    // hands without a copy.
    const uint8_t* memory = source.data();
    KzByteBuffer target(std::move(source));
    EXPECT_EQ(target.data(), memory);
    EXPECT_EQ(target.writePosition(), 3);
    EXPECT_EQ(source.data(), nullptr); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.size(), 0);
}
