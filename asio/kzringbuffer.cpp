/*
 * Moves bytes through a ring whose positions and fill count live in shared memory. A write is cut
 * into at most two straight pieces, up to the end of the data and on from its start; append stores
 * each and settles what it overwrote. Equal positions can mean empty or full, so reads consult the
 * fill count as well.
 */
#include "asio/kzringbuffer.h"

#include <algorithm>
#include <cstring>

using kzaudio::kRingCapacity;
using kzaudio::KzRingBuffer;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Positions come from memory the kernel driver shares; never let one index past the data.
uint32_t clampPosition(uint32_t position) {
    return std::min(position, kRingCapacity);
}

void append(KzRingBuffer& ring, const uint8_t* bytes, uint32_t k) {
    uint32_t oldWrite = clampPosition(ring.writePosition.load(kRelaxed));
    k = std::min(k, kRingCapacity - oldWrite);
    std::memcpy(ring.data + oldWrite, bytes, k);
    uint32_t newWrite = oldWrite + k;
    ring.writePosition.store(newWrite, kRelaxed);
    uint32_t read = ring.readPosition.load(kRelaxed);
    uint32_t fill = ring.fill.load(kRelaxed);
    // With capacity 100, write 60, read 70 and fill 90, appending 20 passes the reader: read moves
    // to 80 and fill becomes 100.
    if (fill > 0 && read > oldWrite && read < newWrite) {
        // The oldest data was overwritten: what remains starts right after the new data.
        ring.readPosition.store(newWrite, kRelaxed);
        ring.fill.store(kRingCapacity, kRelaxed);
        return;
    }
    fill += k;
    // Catches a full ring whose read equals the old write, which the strict test above lets
    // through: at 60 with fill 100, adding 20 gives 120, so read moves to 80.
    if (fill > kRingCapacity) {
        ring.readPosition.store(newWrite, kRelaxed);
        fill = kRingCapacity;
    }
    ring.fill.store(fill, kRelaxed);
}

void drop(KzRingBuffer& ring, uint32_t delivered) {
    uint32_t fill = ring.fill.load(kRelaxed);
    // Stops at 0, since the unsigned difference would wrap to a huge fill.
    ring.fill.store(fill > delivered ? fill - delivered : 0, kRelaxed);
}

} // namespace

void kzRingWrite(KzRingBuffer& ring, const uint8_t* bytes, uint32_t n) {
    // More than a ring's worth would overwrite itself: only the newest bytes can survive.
    if (n > kRingCapacity) {
        bytes += n - kRingCapacity;
        n = kRingCapacity;
    }
    uint32_t room = kRingCapacity - clampPosition(ring.writePosition.load(kRelaxed));
    // Strict, so a write that exactly reaches the end also wraps the position to 0; the second
    // append then adds nothing.
    if (room > n) {
        append(ring, bytes, n);
        return;
    }
    append(ring, bytes, room);
    ring.writePosition.store(0, kRelaxed);
    if (ring.readPosition.load(kRelaxed) == kRingCapacity)
        ring.readPosition.store(0, kRelaxed);
    append(ring, bytes + room, n - room);
}

uint32_t kzRingRead(KzRingBuffer& ring, uint8_t* bytes, uint32_t n) {
    uint32_t delivered = 0;
    while (delivered < n) {
        uint32_t read = clampPosition(ring.readPosition.load(kRelaxed));
        uint32_t write = clampPosition(ring.writePosition.load(kRelaxed));
        uint32_t want = n - delivered;
        if (read <= write && ring.fill.load(kRelaxed) < kRingCapacity) {
            uint32_t take = std::min(want, write - read);
            std::memcpy(bytes + delivered, ring.data + read, take);
            uint32_t next = read + take;
            ring.readPosition.store(next == kRingCapacity ? 0 : next, kRelaxed);
            drop(ring, take);
            return delivered + take;
        }
        // Full at 60 of 100, a read of 50 takes 40 here, then 10 from the start in the next pass.
        uint32_t tail = kRingCapacity - read;
        uint32_t take = std::min(want, tail);
        std::memcpy(bytes + delivered, ring.data + read, take);
        uint32_t next = read + take;
        ring.readPosition.store(next == kRingCapacity ? 0 : next, kRelaxed);
        drop(ring, take);
        delivered += take;
        if (take == tail && tail == 0)
            break; // nothing held: an inconsistent ring must not spin
    }
    return delivered;
}

void kzRingReset(KzRingBuffer& ring) {
    ring.writePosition.store(0, kRelaxed);
    ring.readPosition.store(0, kRelaxed);
    ring.fill.store(0, kRelaxed);
    std::memset(ring.data, 0, sizeof ring.data);
}
