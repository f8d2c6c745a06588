/*
 * Checks the buffer that holds host samples through its whole life: allocation at each accepted
 * depth, refusal of unusable sizes, reallocation and release. After a refusal or a release the
 * buffer must be empty, with a null pointer and all sizes at 0, so that no caller can pair old
 * memory with new dimensions.
 */
#include "asio/kzhostbuffer.h"

#include <gtest/gtest.h>

TEST(KzHostBuffer, AllocatesZeroedSamplesOfEachHostDepth) {
    // The byte length is frames times bits / 8, so 256 frames of 24 bits take 256 * 3 = 768 bytes,
    // with no padding to 4 bytes.
    static constexpr struct {
        int bits, frames, byteLength;
    } Cases[] = {{16, 256, 512}, {24, 256, 768}, {32, 256, 1024}, {24, 1, 3}};
    for (auto [bits, frames, byteLength] : Cases) {
        KzHostBuffer buffer;
        ASSERT_TRUE(buffer.allocate(bits, frames)) << bits;
        EXPECT_EQ(buffer.bitDepth(), bits);
        EXPECT_EQ(buffer.frames(), frames);
        EXPECT_EQ(buffer.byteLength(), byteLength);
        ASSERT_NE(buffer.data(), nullptr);
        for (int i = 0; i < byteLength; ++i)
            ASSERT_EQ(buffer.data()[i], 0) << bits << " bits, byte " << i;
        // The slack past the samples is ours to use; under the address sanitizer touching all of
        // it proves it was allocated.
        for (int i = byteLength; i < byteLength + 128; ++i)
            buffer.data()[i] = 0xEE;
    }
}

TEST(KzHostBuffer, RefusesWhatCannotHoldHostSamples) {
    // A bad depth, a bad frame count or both must fail. The last case has a valid depth, but
    // 0x7FFFFFFF * 4 bytes does not fit an int.
    static constexpr struct {
        int bits, frames;
    } Cases[] = {{0, 256}, {16, 0}, {0, 0}, {20, 256}, {8, 256}, {16, -1}, {32, 0x7FFFFFFF}};
    for (auto [bits, frames] : Cases) {
        KzHostBuffer buffer;
        auto result = buffer.allocate(bits, frames);
        EXPECT_TRUE(result.isError()) << bits << " bits, " << frames << " frames";
        EXPECT_FALSE(result.error().message().empty());
        EXPECT_EQ(buffer.data(), nullptr);
        EXPECT_EQ(buffer.bitDepth(), 0);
        EXPECT_EQ(buffer.frames(), 0);
        EXPECT_EQ(buffer.byteLength(), 0);
    }
}

TEST(KzHostBuffer, ReleaseAndReallocateForgetTheOldBuffer) {
    KzHostBuffer buffer;
    ASSERT_TRUE(buffer.allocate(32, 64));
    // The mark would show up again if the smaller allocation reused memory without clearing it.
    buffer.data()[0] = 0x55;
    ASSERT_TRUE(buffer.allocate(16, 8));
    EXPECT_EQ(buffer.byteLength(), 16);
    EXPECT_EQ(buffer.data()[0], 0);

    // A failed reallocation must not leave the old, differently sized buffer behind.
    EXPECT_FALSE(buffer.allocate(0, 8));
    EXPECT_EQ(buffer.data(), nullptr);

    ASSERT_TRUE(buffer.allocate(24, 4));
    buffer.release();
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.bitDepth(), 0);
    EXPECT_EQ(buffer.frames(), 0);
    EXPECT_EQ(buffer.byteLength(), 0);
    // Releasing an empty buffer must do no harm.
    buffer.release();
}
