/*
 * Works out which byte ranges of the exchange area one step has to copy. Both public functions go
 * through exchangeSpans, which lists the two ring headers, the status words up to the area's end
 * and the ring data being moved, then has merge sort and join them. A pull takes all status words
 * and output data; a push leaves out the first four status bytes and takes input data.
 */
#include "sim/kernel/area_spans.h"

namespace sim {

using kzaudio::kRingCapacity;

namespace {

constexpr uint32_t kHeaderBytes = kRingData;
// The status words from the device state on: the event word is the library's alone.
constexpr uint32_t kStatusWritten = kStatusWords + 4;

} // namespace

void Spans::add(uint32_t begin, uint32_t end) {
    if (begin < end && count < kMax)
        items[count++] = {begin, end};
}

void Spans::addRing(uint32_t header, uint32_t position, uint32_t bytes) {
    uint32_t data = header + kRingData;
    // A position outside the ring cannot be split at the wrap, so it also yields the whole data.
    if (bytes >= kRingCapacity || position >= kRingCapacity) {
        add(data, data + kRingCapacity);
        return;
    }
    // With 30 bytes starting 10 before the ring's end, the first span holds 10 and the second the
    // remaining 20 from the data's start. Without a wrap the second is empty and add drops it.
    uint32_t first = bytes < kRingCapacity - position ? bytes : kRingCapacity - position;
    add(data + position, data + position + first);
    add(data, data + bytes - first);
}

void Spans::merge() {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && items[j].begin < items[j - 1].begin; --j) {
            Span held = items[j];
            items[j] = items[j - 1];
            items[j - 1] = held;
        }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Relies on the sort above: comparing with the last kept span alone is enough once begins
        // ascend.
        if (kept > 0 && items[i].begin <= items[kept - 1].end + kMergeGap) {
            if (items[i].end > items[kept - 1].end)
                items[kept - 1].end = items[i].end;
            continue;
        }
        items[kept++] = items[i];
    }
    count = kept;
}

namespace {

// The counters from `statusFrom` on, and `bytes` of the ring at `ringHeader` from `position` on.
Spans exchangeSpans(uint32_t statusFrom, uint32_t ringHeader, uint32_t position, uint32_t bytes) {
    // At most five spans are added, three fixed and two from the ring, so the limit of kMax drops
    // none.
    Spans spans;
    spans.add(kOutputHeader, kOutputHeader + kHeaderBytes);
    spans.add(kInputHeader, kInputHeader + kHeaderBytes);
    spans.add(statusFrom, kAreaBytes);
    if (bytes > 0)
        spans.addRing(ringHeader, position, bytes);
    spans.merge();
    return spans;
}

} // namespace

Spans pullSpans(uint32_t outputReadPosition, uint32_t outputBytes) {
    return exchangeSpans(kStatusWords, kOutputHeader, outputReadPosition, outputBytes);
}

Spans pushSpans(uint32_t inputWritePosition, uint32_t inputBytes) {
    return exchangeSpans(kStatusWritten, kInputHeader, inputWritePosition, inputBytes);
}

} // namespace sim
