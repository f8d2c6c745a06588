/*
 * Moves bytes in and out of a ring shared with the driver library. A write is split at the end of
 * the data, and overtaking the reader moves the read position up to the write position with the
 * fill at capacity. The fill count, not the positions, tells an empty ring from a full one.
 */
#include "sim/kernel/ring.h"

#include <algorithm>
#include <cstring>

namespace sim {

using kzaudio::kRingCapacity;
using kzaudio::KzRingBuffer;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Copies k bytes at the write position (k never runs past the capacity) and settles the read
// position and fill as the library's ring does.
void append(KzRingBuffer& ring, const uint8_t* bytes, uint32_t k) {
    uint32_t oldWrite = ring.writePosition.load(relaxed);
    uint32_t newWrite = oldWrite + k;
    std::memcpy(ring.data + oldWrite, bytes, k);
    bool wasEmpty = ring.fill.load(relaxed) == 0;
    ring.writePosition.store(newWrite, std::memory_order_release);
    uint32_t read = ring.readPosition.load(relaxed);
    // With read at 100, write at 90 and 20 bytes added, the write ends at 110 and has passed the
    // reader, so reading resumes at 110, the oldest byte left.
    if (!wasEmpty && read > oldWrite && read < newWrite) {
        ring.readPosition.store(newWrite, relaxed);
        ring.fill.store(kRingCapacity, relaxed);
        return;
    }
    uint32_t fill = ring.fill.fetch_add(k, std::memory_order_acq_rel) + k;
    if (fill > kRingCapacity) {
        ring.readPosition.store(newWrite, relaxed);
        ring.fill.store(kRingCapacity, relaxed);
    }
}

} // namespace

void ringWrite(KzRingBuffer& ring, const uint8_t* bytes, uint32_t n) {
    uint32_t room = kRingCapacity - ring.writePosition.load(relaxed);
    // An exact fit takes the wrapping path too, so the write position goes back to 0 instead of
    // resting at the capacity.
    if (room > n) {
        append(ring, bytes, n);
        return;
    }
    append(ring, bytes, room);
    ring.writePosition.store(0, relaxed);
    // The first append may have pushed the read position to the capacity, which is the same place
    // as 0.
    if (ring.readPosition.load(relaxed) == kRingCapacity)
        ring.readPosition.store(0, relaxed);
    append(ring, bytes + room, n - room);
}

uint32_t ringRead(KzRingBuffer& ring, uint8_t* bytes, uint32_t n) {
    uint32_t delivered = 0;
    while (delivered < n) {
        uint32_t read = ring.readPosition.load(relaxed);
        if (read == kRingCapacity)
            read = 0;
        uint32_t write = ring.writePosition.load(std::memory_order_acquire);
        uint32_t fill = ring.fill.load(std::memory_order_acquire);
        if (fill == 0)
            break;
        // In a full ring with both positions at 10, this is false: the first pass takes everything
        // from 10 to the end, the second the 10 bytes at the start.
        bool straight = read <= write && fill < kRingCapacity;
        uint32_t available = straight ? write - read : kRingCapacity - read;
        if (available == 0)
            break;
        uint32_t take = std::min(available, n - delivered);
        std::memcpy(bytes + delivered, ring.data + read, take);
        uint32_t next = read + take;
        ring.readPosition.store(next == kRingCapacity ? 0 : next, relaxed);
        ring.fill.fetch_sub(take, std::memory_order_acq_rel);
        delivered += take;
    }
    return delivered;
}

void ringReset(KzRingBuffer& ring) {
    ring.writePosition.store(0, relaxed);
    ring.readPosition.store(0, relaxed);
    ring.fill.store(0, relaxed);
    std::memset(ring.data, 0, kRingCapacity);
}

} // namespace sim
