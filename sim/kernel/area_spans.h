#pragma once

// The parts of a StreamExchangeArea that one exchange with a device reads and writes, for a device
// that reaches the area through copies rather than shared memory (the kernel driver stand-in
// under Wine): the ring headers, the status words and the ring data the step moves, merged into
// as few copies as the layout allows. The counters lie in three places about 100 KB apart (the
// output ring's header, the input ring's header, the status words after the input ring), and the
// data a step moves lies between two of them; a data span rides with the nearer one, so that an
// exchange reads in at most three copies and writes in at most three. A merged write only spans
// memory the device knows as it is: the input ring's data (the device is its only writer) and the
// status words; it never spans the output ring's data, which the library writes.
//
// Pure and allocation-free; any thread.

#include "platform/kzaudio/kzaudio.h"

#include <cstddef>
#include <cstdint>

namespace sim {

inline constexpr uint32_t kOutputHeader = 0;
inline constexpr uint32_t kInputHeader = offsetof(kzaudio::StreamExchangeArea, input);
inline constexpr uint32_t kRingData = offsetof(kzaudio::KzRingBuffer, data);
inline constexpr uint32_t kStatusWords = offsetof(kzaudio::StreamExchangeArea, event);
inline constexpr uint32_t kAreaBytes = sizeof(kzaudio::StreamExchangeArea);
// Two spans closer than this become one copy: a copy costs about as much as this many bytes more.
inline constexpr uint32_t kMergeGap = kzaudio::kRingCapacity / 2 + 64;

struct Span {
    uint32_t begin = 0;
    uint32_t end = 0; // past the last byte
};

struct Spans {
    static constexpr int kMax = 8;
    Span items[kMax];
    int count = 0;

    // Empty spans are left out.
    void add(uint32_t begin, uint32_t end);
    // `bytes` of ring data from `position` on, wrapping at the capacity; the whole data from a
    // ring's worth on. `header` is the ring's offset in the area.
    void addRing(uint32_t header, uint32_t position, uint32_t bytes);
    // Sorted, with spans closer than kMergeGap joined.
    void merge();
};

// What an exchange reads before its steps: the counters, and the output the steps may take from
// the output ring's read position on.
Spans pullSpans(uint32_t outputReadPosition, uint32_t outputBytes);
// What it writes after them: the counters, and the input the steps wrote from the input ring's
// write position before them on.
Spans pushSpans(uint32_t inputWritePosition, uint32_t inputBytes);

} // namespace sim
