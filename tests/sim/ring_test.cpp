/*
 * Checks the ring buffer where it is easiest to get wrong: at the end of its storage, when it is
 * full and when it holds less than asked for. Each test starts from a reset ring and compares
 * bytes, fill level and both positions.
 */
#include "platform/kzaudio/kzaudio.h"
#include "sim/kernel/ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sim;
using namespace kzaudio;

namespace {

std::unique_ptr<KzRingBuffer> emptyRing() {
    auto ring = std::make_unique<KzRingBuffer>();
    ringReset(*ring);
    return ring;
}

// Counts up from first and starts over after 255.
std::vector<uint8_t> bytes(uint32_t n, uint8_t first) {
    std::vector<uint8_t> b(n);
    for (uint32_t i = 0; i < n; ++i)
        b[i] = uint8_t(first + i);
    return b;
}

} // namespace

TEST(Ring, WriteWrapsAtTheCapacity) {
    auto ring = emptyRing();
    // Moving both positions together keeps the ring empty. With a capacity of 100800, 800 of the
    // 1600 bytes fit before the end and the other 800 go to the start.
    ring->writePosition = 100000;
    ring->readPosition = 100000;
    auto data = bytes(1600, 1);
    ringWrite(*ring, data.data(), 1600);
    EXPECT_EQ(ring->writePosition.load(), 800u);
    EXPECT_EQ(ring->fill.load(), 1600u);
    EXPECT_EQ(ring->data[100799], data[799]);
    EXPECT_EQ(ring->data[0], data[800]);
    std::vector<uint8_t> out(2000, 0xAA);
    EXPECT_EQ(ringRead(*ring, out.data(), 2000), 1600u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    // Bytes beyond those delivered stay as the caller left them.
    EXPECT_EQ(out[1600], 0xAA);
    EXPECT_EQ(ring->fill.load(), 0u);
    EXPECT_EQ(ring->readPosition.load(), 800u);
}

TEST(Ring, WritingIntoAFullRingOverwritesTheOldest) {
    auto ring = emptyRing();
    auto first = bytes(kRingCapacity, 0);
    ringWrite(*ring, first.data(), kRingCapacity);
    EXPECT_EQ(ring->fill.load(), kRingCapacity);
    auto more = bytes(1000, 7);
    ringWrite(*ring, more.data(), 1000);
    EXPECT_EQ(ring->fill.load(), kRingCapacity);
    EXPECT_EQ(ring->writePosition.load(), 1000u);
    // The write pushes the read position past the 1000 bytes it replaced, so the fill level stays
    // at the capacity.
    EXPECT_EQ(ring->readPosition.load(), 1000u);
    std::vector<uint8_t> out(kRingCapacity);
    EXPECT_EQ(ringRead(*ring, out.data(), kRingCapacity), kRingCapacity);
    EXPECT_EQ(out[0], first[1000]); // the oldest 1000 bytes are gone
    EXPECT_TRUE(std::equal(more.begin(), more.end(), out.end() - 1000));
}

TEST(Ring, ShortReadDeliversWhatIsHeld) {
    auto ring = emptyRing();
    auto data = bytes(300, 3);
    ringWrite(*ring, data.data(), 300);
    std::vector<uint8_t> out(500, 0xAA);
    EXPECT_EQ(ringRead(*ring, out.data(), 500), 300u);
    EXPECT_EQ(out[299], data[299]);
    EXPECT_EQ(out[300], 0xAA);
    EXPECT_EQ(ring->fill.load(), 0u);
    EXPECT_EQ(ring->readPosition.load(), ring->writePosition.load());
    // An empty ring gives 0 bytes.
    EXPECT_EQ(ringRead(*ring, out.data(), 10), 0u);
}
