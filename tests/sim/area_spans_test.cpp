// The spans of an exchange area a device copies when it reaches the area through copies (the
// stand-in under Wine): few copies each way, never a write over what the library writes, and a
// device stepped on an image that only those spans refresh streams exactly as one stepped on the
// area itself.

#include "platform/kzaudio/kzring.h"
#include "sim/kernel/area_spans.h"
#include "sim/kernel/stream_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace kzaudio;
using sim::Span;
using sim::Spans;

bool covers(const Spans& spans, uint32_t begin, uint32_t end) {
    for (uint32_t at = begin; at < end; ++at) {
        bool in = false;
        for (int i = 0; i < spans.count && !in; ++i)
            in = spans.items[i].begin <= at && at < spans.items[i].end;
        if (!in)
            return false;
    }
    return true;
}

bool touches(const Spans& spans, uint32_t begin, uint32_t end) {
    for (int i = 0; i < spans.count; ++i)
        if (spans.items[i].begin < end && begin < spans.items[i].end)
            return true;
    return false;
}

constexpr uint32_t kOutputData = sim::kOutputHeader + sim::kRingData;
constexpr uint32_t kInputData = sim::kInputHeader + sim::kRingData;

struct Case {
    uint32_t position, bytes;
};
// At the start, in the middle, wrapping at the end, a whole ring's worth, nothing.
constexpr Case kCases[] = {{0, 4320},          {50000, 4320}, {100000, 1600}, {kRingCapacity - 1, 18},
                           {7, kRingCapacity}, {60000, 0}};

TEST(AreaSpans, AnExchangeReadsTheCountersAndTheOutputDueInAtMostThreeCopies) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.bytes);
        Spans spans = sim::pullSpans(c.position, c.bytes);
        EXPECT_LE(spans.count, 3);
        EXPECT_TRUE(covers(spans, 0, sim::kRingData));
        EXPECT_TRUE(covers(spans, sim::kInputHeader, kInputData));
        EXPECT_TRUE(covers(spans, sim::kStatusWords, sim::kAreaBytes));
        uint32_t first = std::min(c.bytes, kRingCapacity - c.position);
        EXPECT_TRUE(covers(spans, kOutputData + c.position, kOutputData + c.position + first));
        EXPECT_TRUE(covers(spans, kOutputData, kOutputData + std::min(c.bytes, kRingCapacity) - first));
    }
}

TEST(AreaSpans, AnExchangeWritesTheCountersAndTheNewInputButNothingTheLibraryWrites) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.bytes);
        Spans spans = sim::pushSpans(c.position, c.bytes);
        EXPECT_LE(spans.count, 3);
        EXPECT_TRUE(covers(spans, 0, sim::kRingData));
        EXPECT_TRUE(covers(spans, sim::kInputHeader, kInputData));
        EXPECT_TRUE(covers(spans, sim::kStatusWords + 4, sim::kAreaBytes));
        uint32_t first = std::min(c.bytes, kRingCapacity - c.position);
        EXPECT_TRUE(covers(spans, kInputData + c.position, kInputData + c.position + first));
        EXPECT_TRUE(covers(spans, kInputData, kInputData + std::min(c.bytes, kRingCapacity) - first));
        EXPECT_FALSE(touches(spans, kOutputData, sim::kInputHeader)) << "the output ring's data";
    }
}

// A library that writes a pattern of output and reads its input at each exchange.
struct Library {
    StreamExchangeArea* area;
    uint8_t next = 1;
    std::vector<uint8_t> heard;

    void serve(uint32_t writeBytes) {
        std::vector<uint8_t> out(writeBytes);
        for (uint8_t& b : out)
            b = next++;
        ringWrite(area->output, out.data(), writeBytes);
        area->pacing.fetch_sub(int32_t(writeBytes));
        area->elapsedMs.exchange(0);
        std::vector<uint8_t> in(kRingCapacity);
        heard.insert(heard.end(), in.begin(), in.begin() + ringRead(area->input, in.data(), kRingCapacity));
    }
};

void copySpans(const Spans& spans, const StreamExchangeArea& from, StreamExchangeArea& to) {
    for (int i = 0; i < spans.count; ++i)
        std::memcpy(reinterpret_cast<uint8_t*>(&to) + spans.items[i].begin,
                    reinterpret_cast<const uint8_t*>(&from) + spans.items[i].begin,
                    spans.items[i].end - spans.items[i].begin);
}

TEST(AreaSpans, ADeviceSteppedOnAnImageTheSpansRefreshStreamsAsOnTheAreaItself) {
    const sim::StreamFormat format{48000, 2, 24, 6, 24};
    auto direct = std::make_unique<StreamExchangeArea>();
    auto remote = std::make_unique<StreamExchangeArea>();
    auto image = std::make_unique<StreamExchangeArea>();
    for (StreamExchangeArea* a : {direct.get(), remote.get()})
        resetArea(*a, 7, 400);
    copySpans(Spans{{{0, sim::kAreaBytes}}, 1}, *remote, *image); // the start reads the whole area once
    auto deviceA = std::make_unique<sim::StreamCore>();
    auto deviceB = std::make_unique<sim::StreamCore>();
    std::vector<uint8_t> lineA(sim::StreamCore::delayLineBytes(format, 0));
    std::vector<uint8_t> lineB(lineA.size());
    ASSERT_TRUE(deviceA->start(direct.get(), format, lineA.data(), uint32_t(lineA.size())));
    ASSERT_TRUE(deviceB->start(image.get(), format, lineB.data(), uint32_t(lineB.size())));
    Library libraryA{direct.get(), 1, {}}, libraryB{remote.get(), 1, {}};
    // Exchanges of one to three periods of 2 ms, the library sending a little more or less than due,
    // for long enough that both rings wrap.
    for (int exchange = 0; exchange < 400; ++exchange) {
        uint32_t periods = 1 + exchange % 3;
        uint32_t due = periods * 2 * 48 * 18;
        uint32_t send = exchange % 7 == 6 ? due / 2 : due + (exchange % 5 == 0 ? 0 : 90);
        libraryA.serve(send);
        libraryB.serve(send);
        for (uint32_t p = 0; p < periods; ++p)
            deviceA->step(2);
        copySpans(sim::pullSpans(image->output.readPosition.load(), deviceB->outputBytesDue(periods * 2)),
                  *remote, *image);
        uint32_t write = image->input.writePosition.load();
        uint64_t before = deviceB->inputBytesRecorded();
        for (uint32_t p = 0; p < periods; ++p)
            deviceB->step(2);
        copySpans(sim::pushSpans(write, uint32_t(deviceB->inputBytesRecorded() - before)), *image, *remote);
        const auto* a = reinterpret_cast<const uint8_t*>(direct.get());
        const auto* b = reinterpret_cast<const uint8_t*>(remote.get());
        size_t differs = 0;
        while (differs < sizeof *direct && a[differs] == b[differs])
            ++differs;
        ASSERT_EQ(differs, sizeof *direct) << "exchange " << exchange;
    }
    EXPECT_GT(deviceA->outputBytesTaken(), 2 * kRingCapacity);
    EXPECT_EQ(libraryA.heard, libraryB.heard);
    EXPECT_EQ(deviceA->glitches().underruns, deviceB->glitches().underruns);
    EXPECT_GT(deviceA->glitches().underruns, 0); // the short sends ran the ring dry now and then
}

} // namespace
