/*
 * Puts a byte ring into a chosen state, makes one call and compares the write position, read
 * position and fill count afterwards. Two tables hold the edge cases around the wrap and the full
 * ring, and further tests look at the bytes themselves. Equal positions can mean empty or full, so
 * the fill count is what tells them apart. The last test runs a writer and a reader on two threads
 * with no lock around the ring calls.
 */
#include "platform/kzaudio/kzring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

using namespace kzaudio;

namespace {

// The cases below fix this at 100800: a write of 1600 from 99200 is expected to end at position 0.
constexpr uint32_t C = kRingCapacity;

struct RingState {
    uint32_t write, read, fill;
};

// Places the state after the reset, so the tested call starts from exactly these numbers. Nothing
// checks that they agree: for write 200 and read 100600 the case itself has to give the fill, 200
// + (100800 - 100600) = 400.
std::unique_ptr<KzRingBuffer> ring(RingState s) {
    auto r = std::make_unique<KzRingBuffer>();
    ringReset(*r);
    r->writePosition = s.write;
    r->readPosition = s.read;
    r->fill = s.fill;
    return r;
}

std::vector<uint8_t> bytes(uint32_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

struct WriteCase {
    const char* name;
    RingState before;
    uint32_t n;
    RingState after;
};

// Fill grows by n up to C, and what does not fit pushes the read position on. With write 1000 and
// read 1500 there are 500 free bytes, so writing 1000 loses the oldest 500 and both positions end
// at 2000. The last case expects 0 rather than 10: more than a ring's worth moves the positions as
// exactly C bytes would.
const WriteCase kWrites[] = {
    {"into an empty ring", {0, 0, 0}, 1600, {1600, 0, 1600}},
    {"wraps 800 at the end and 800 at the start", {100000, 100000, 0}, 1600, {800, 100000, 1600}},
    {"ends exactly at the capacity", {99200, 99200, 0}, 1600, {0, 99200, 1600}},
    {"into a full ring drags the read position along", {5000, 5000, C}, 1000, {6000, 6000, C}},
    {"overtaking the oldest data leaves the ring full", {1000, 1500, 100300}, 1000, {2000, 2000, C}},
    {"filling up to exactly the capacity", {1000, 2000, C - 1000}, 1000, {2000, 2000, C}},
    {"more than a ring's worth keeps the newest bytes", {0, 0, 0}, C + 10, {0, 0, C}},
};

class RingWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(RingWrite, MovesPositionsAndFill) {
    const WriteCase& c = GetParam();
    auto r = ring(c.before);
    auto data = bytes(c.n, 1);
    ringWrite(*r, data.data(), c.n);
    EXPECT_EQ(r->writePosition.load(), c.after.write);
    EXPECT_EQ(r->readPosition.load(), c.after.read);
    EXPECT_EQ(r->fill.load(), c.after.fill);
}

// The instantiated suite is called Cases/RingWrite, so the plain TEST(RingWrite, ...) below
// belongs to a different suite and need not share this fixture.
INSTANTIATE_TEST_SUITE_P(Cases, RingWrite, ::testing::ValuesIn(kWrites));

TEST(RingWrite, WrapSplitsTheBytesBetweenEndAndStart) {
    auto r = ring({100000, 100000, 0});
    auto data = bytes(1600, 1);
    ringWrite(*r, data.data(), 1600);
    // The first half begins with 1 and the second with 33 (801 modulo 256), so swapped halves
    // would fail.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 800, r->data + 100000));
    EXPECT_TRUE(std::equal(data.begin() + 800, data.end(), r->data));
    EXPECT_EQ(r->data[800], 0); // nothing beyond the new write position
}

struct ReadCase {
    const char* name;
    RingState before;
    uint32_t n;
    uint32_t delivered;
    RingState after;
};

// The call delivers the smaller of n and fill and moves the read position by that much modulo C.
// With read 100600 and 400 held, reading 300 takes 200 up to the end and 100 from the start,
// leaving read 100 and fill 100.
const ReadCase kReads[] = {
    {"500 wanted, 300 held", {300, 0, 300}, 500, 300, {300, 300, 0}},
    {"part of what is held", {300, 0, 300}, 100, 100, {300, 100, 200}},
    {"from an empty ring", {700, 700, 0}, 64, 0, {700, 700, 0}},
    {"across the wrap", {200, 100600, 400}, 300, 300, {200, 100, 100}},
    {"the tail exactly", {200, 100600, 400}, 200, 200, {200, 0, 200}},
    {"across the wrap, more than held", {200, 100600, 400}, 1000, 400, {200, 200, 0}},
    {"a full ring", {5000, 5000, C}, C, C, {5000, 5000, 0}},
    {"ending at the capacity wraps the read position", {0, 100000, 800}, 800, 800, {0, 0, 0}},
};

class RingRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RingRead, DeliversWhatIsHeld) {
    const ReadCase& c = GetParam();
    auto r = ring(c.before);
    // The value depends on the index, and as 13 is odd, 256 neighbouring bytes all differ. A read
    // from a slightly wrong offset therefore shows.
    for (uint32_t i = 0; i < C; ++i)
        r->data[i] = uint8_t(i * 13 + 5);
    // The filler covers the part of the request that is not delivered as well as 16 bytes past it.
    std::vector<uint8_t> out(c.n + 16, 0xEE);
    EXPECT_EQ(ringRead(*r, out.data(), c.n), c.delivered);
    for (uint32_t i = 0; i < c.delivered; ++i)
        ASSERT_EQ(out[i], uint8_t(((c.before.read + i) % C) * 13 + 5)) << i;
    for (uint32_t i = c.delivered; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE) << "written past what was delivered at " << i;
    EXPECT_EQ(r->writePosition.load(), c.after.write);
    EXPECT_EQ(r->readPosition.load(), c.after.read);
    EXPECT_EQ(r->fill.load(), c.after.fill);
}

INSTANTIATE_TEST_SUITE_P(Cases, RingRead, ::testing::ValuesIn(kReads));

TEST(Ring, PositionsBeyondTheDataNeverIndexPastIt) {
    auto r = ring({C + 5000, C + 9000, 40});
    uint8_t out[64];
    ringRead(*r, out, sizeof out);
    auto data = bytes(64, 0);
    // A write position of C + 5000 counts as 0. Reducing it modulo C would end this write at 5064.
    ringWrite(*r, data.data(), 64);
    // The sanitizer catches any access beyond the data; the write lands at the start.
    EXPECT_EQ(r->writePosition.load(), 64u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), r->data));
}

TEST(Ring, WhatIsWrittenComesBackInOrderThroughManyWraps) {
    auto r = ring({0, 0, 0});
    uint8_t next = 0, expect = 0;
    // 60 rounds of 7001 bytes go round the ring a little over four times, and since 7001 does not
    // divide 100800, the wrap cuts the chunks at different places.
    std::vector<uint8_t> chunk(7001), out(7001);
    for (int round = 0; round < 60; ++round) {
        for (auto& b : chunk)
            b = next++;
        ringWrite(*r, chunk.data(), uint32_t(chunk.size()));
        ASSERT_EQ(ringRead(*r, out.data(), uint32_t(out.size())), out.size());
        for (uint8_t b : out)
            ASSERT_EQ(b, expect++);
    }
}

TEST(Ring, AnOverwrittenRingDeliversTheNewestCapacityInOrder) {
    auto r = ring({0, 0, 0});
    auto first = bytes(C, 0);
    ringWrite(*r, first.data(), C);
    auto more = bytes(1000, 7);
    ringWrite(*r, more.data(), 1000);
    std::vector<uint8_t> out(C);
    ASSERT_EQ(ringRead(*r, out.data(), C), C);
    EXPECT_TRUE(std::equal(first.begin() + 1000, first.end(), out.begin())); // the oldest 1000 are gone
    EXPECT_TRUE(std::equal(more.begin(), more.end(), out.end() - 1000));
}

// One side writes while the other reads, as the device and the worker do: every byte arrives once,
// in order, and the fill count both sides change ends where the positions say.
TEST(Ring, AWriterAndAReaderOnTwoThreadsLoseNothing) {
    auto r = ring({0, 0, 0});
    // This is exactly 16384 chunks of 1536, so the received count can be compared for equality.
    constexpr uint32_t kTotal = 24u << 20;
    constexpr uint32_t kChunk = 1536;
    // A lost fill update leaves one side waiting for ever; give up instead of hanging.
    constexpr int kPatience = 2000000;
    std::atomic<bool> writerDone{false}, writerStuck{false};
    std::thread writer([&] {
        std::vector<uint8_t> chunk(kChunk);
        uint8_t next = 0;
        // The writer waits while fill is above 97728. Nobody else raises fill, so a write after
        // the wait leaves at most 99264, still below the capacity.
        for (uint32_t sent = 0; sent < kTotal && !writerStuck; sent += kChunk) {
            // Stay below the capacity: an overwrite is a loss by design, not what is tested here.
            for (int wait = 0; r->fill.load() > C - 2 * kChunk; ++wait) {
                if (wait == kPatience) {
                    writerStuck = true;
                    break;
                }
                std::this_thread::yield();
            }
            for (auto& b : chunk)
                b = next++;
            ringWrite(*r, chunk.data(), kChunk);
        }
        writerDone = true;
    });
    std::vector<uint8_t> out(1000);
    uint8_t expect = 0;
    uint32_t received = 0;
    bool inOrder = true;
    for (int idle = 0; received < kTotal && inOrder && idle < kPatience;) {
        uint32_t got = ringRead(*r, out.data(), uint32_t(out.size()));
        for (uint32_t i = 0; i < got; ++i)
            inOrder = inOrder && out[i] == expect++;
        received += got;
        // Empty reads count towards giving up only once the writer is done; before that they just
        // mean the reader is ahead.
        idle = got || !writerDone ? 0 : idle + 1;
        if (got == 0)
            std::this_thread::yield();
    }
    // Also stops the writer when the reader left the loop early. A writer waiting for room by then
    // runs out of patience by itself, so the join returns.
    writerStuck = true;
    writer.join();
    EXPECT_TRUE(inOrder) << "after " << received << " bytes";
    EXPECT_EQ(received, kTotal);
    // Positions are equal in a full ring too, so both checks are needed. Both positions should
    // stand at 66624, which is kTotal modulo 100800.
    EXPECT_EQ(r->fill.load(), 0u);
    EXPECT_EQ(r->readPosition.load(), r->writePosition.load());
}

} // namespace
