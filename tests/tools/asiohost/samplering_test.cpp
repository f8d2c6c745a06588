/*
 * Checks the ring buffer that carries int32 samples from one producer to one consumer. The first
 * test walks a ring of eight places through filling, refusing, wrapping, draining and clearing on
 * a single thread, where each step depends on the fill level left by the one before. The second
 * runs put and take on separate threads and compares the whole received sequence with the one
 * sent.
 */
#include "tools/asiohost/samplering.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

using asiohost::SampleRing;

TEST(SampleRing, TakesBlocksWholeOrNotAtAllAndKeepsTheirOrderAcrossTheEnd) {
    SampleRing ring;
    ring.reset(8);
    std::vector<int32_t> block(5);
    std::iota(block.begin(), block.end(), 1); // 1..5
    ASSERT_TRUE(ring.put(block.data(), 5));
    EXPECT_FALSE(ring.put(block.data(), 4)); // three places left
    int32_t out[16] = {};
    ASSERT_EQ(ring.take(out, 3), 3u);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{1, 2, 3}));
    std::vector<int32_t> next = {6, 7, 8, 9, 10, 11};
    // Two samples are left, so six places are free and this block fills all eight; the next put of
    // one sample must fail.
    ASSERT_TRUE(ring.put(next.data(), 6)); // wraps past the end
    EXPECT_FALSE(ring.put(next.data(), 1));
    ASSERT_EQ(ring.take(out, 16), 8u);
    EXPECT_EQ(std::vector<int32_t>(out, out + 8), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ring.take(out, 16), 0u);
    ASSERT_TRUE(ring.put(block.data(), 5));
    ring.clear();
    EXPECT_EQ(ring.take(out, 16), 0u);
}

// One thread puts numbered blocks as a buffer switch would, another takes them as the main thread
// does; every number arrives once and in order, whatever the interleaving.
TEST(SampleRing, AProducerAndAConsumerOnTheirOwnThreadsLoseAndReorderNothing) {
    constexpr int32_t kBlock = 7;
    constexpr int32_t kBlocks = 20000;
    SampleRing ring;
    ring.reset(64);
    std::thread producer([&] {
        std::vector<int32_t> block(kBlock);
        for (int32_t b = 0; b < kBlocks; ++b) {
            std::iota(block.begin(), block.end(), b * kBlock);
            while (!ring.put(block.data(), kBlock))
                std::this_thread::yield();
        }
    });
    std::vector<int32_t> received;
    // Blocks of 7, reads of up to 13 and a ring of 64 share no common factor, so the wrap point
    // keeps shifting within blocks and reads.
    int32_t chunk[13];
    while (received.size() < size_t(kBlock) * kBlocks) {
        size_t n = ring.take(chunk, std::size(chunk));
        received.insert(received.end(), chunk, chunk + n);
        if (n == 0)
            std::this_thread::yield();
    }
    producer.join();
    std::vector<int32_t> expected(size_t(kBlock) * kBlocks);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(received, expected);
}
