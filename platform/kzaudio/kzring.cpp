#include "platform/kzaudio/kzring.h"

#include <algorithm>
#include <cstring>

namespace kzaudio {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Positions live in memory the other side shares; never let one index past the data.
uint32_t clampPosition(uint32_t position) {
    return std::min(position, kRingCapacity);
}

// Copies k bytes at the write position (k never runs past the capacity). The fill count is
// raised after the bytes are in place, so that a reader that sees the count sees the bytes.
void append(KzRingBuffer& ring, const uint8_t* bytes, uint32_t k) {
    uint32_t oldWrite = clampPosition(ring.writePosition.load(kRelaxed));
    k = std::min(k, kRingCapacity - oldWrite);
    std::memcpy(ring.data + oldWrite, bytes, k);
    uint32_t newWrite = oldWrite + k;
    ring.writePosition.store(newWrite, std::memory_order_release);
    uint32_t read = ring.readPosition.load(kRelaxed);
    if (ring.fill.load(std::memory_order_acquire) > 0 && read > oldWrite && read < newWrite) {
        // The oldest data was overwritten: what remains starts right after the new data.
        ring.readPosition.store(newWrite, kRelaxed);
        ring.fill.store(kRingCapacity, std::memory_order_release);
        return;
    }
    if (ring.fill.fetch_add(k, std::memory_order_acq_rel) + k > kRingCapacity) {
        ring.readPosition.store(newWrite, kRelaxed);
        ring.fill.store(kRingCapacity, std::memory_order_release);
    }
}

// Lowers the fill count by what was taken; never below 0, whatever the other side did meanwhile.
void drop(KzRingBuffer& ring, uint32_t taken) {
    uint32_t fill = ring.fill.load(kRelaxed);
    while (!ring.fill.compare_exchange_weak(fill, fill > taken ? fill - taken : 0, std::memory_order_acq_rel,
                                            kRelaxed)) {
    }
}

void advanceRead(KzRingBuffer& ring, uint32_t read, uint32_t taken) {
    uint32_t next = read + taken;
    ring.readPosition.store(next == kRingCapacity ? 0 : next, kRelaxed);
    drop(ring, taken);
}

} // namespace

void ringWrite(KzRingBuffer& ring, const uint8_t* bytes, uint32_t n) {
    // More than a ring's worth would overwrite itself: only the newest bytes can survive.
    if (n > kRingCapacity) {
        bytes += n - kRingCapacity;
        n = kRingCapacity;
    }
    uint32_t room = kRingCapacity - clampPosition(ring.writePosition.load(kRelaxed));
    if (room > n) {
        append(ring, bytes, n);
        return;
    }
    append(ring, bytes, room);
    ring.writePosition.store(0, std::memory_order_release);
    if (ring.readPosition.load(kRelaxed) == kRingCapacity)
        ring.readPosition.store(0, kRelaxed);
    append(ring, bytes + room, n - room);
}

uint32_t ringRead(KzRingBuffer& ring, uint8_t* bytes, uint32_t n) {
    uint32_t delivered = 0;
    while (delivered < n) {
        uint32_t fill = ring.fill.load(std::memory_order_acquire);
        if (fill == 0)
            break;
        uint32_t read = clampPosition(ring.readPosition.load(kRelaxed));
        if (read == kRingCapacity)
            read = 0;
        uint32_t write = clampPosition(ring.writePosition.load(std::memory_order_acquire));
        bool straight = read <= write && fill < kRingCapacity;
        // Never more than the count says: the writer may have moved on since it was raised.
        uint32_t available = std::min(straight ? write - read : kRingCapacity - read, fill);
        if (available == 0)
            break; // an inconsistent ring must not spin
        uint32_t take = std::min(available, n - delivered);
        std::memcpy(bytes + delivered, ring.data + read, take);
        advanceRead(ring, read, take);
        delivered += take;
    }
    return delivered;
}

void ringReset(KzRingBuffer& ring) {
    ring.writePosition.store(0, kRelaxed);
    ring.readPosition.store(0, kRelaxed);
    ring.fill.store(0, kRelaxed);
    std::memset(ring.data, 0, sizeof ring.data);
}

void resetArea(StreamExchangeArea& area, std::uint32_t event, std::int32_t startLevel) {
    constexpr auto relaxed = std::memory_order_relaxed;
    ringReset(area.output);
    ringReset(area.input);
    area.elapsedMs.store(0, relaxed);
    area.pacing.store(0, relaxed);
    area.deviceState.store(0, relaxed);
    area.discardFlag.store(0, relaxed);
    area.discardCount.store(0, relaxed);
    area.event.store(event, relaxed);
    area.startLevel.store(startLevel, relaxed);
}

} // namespace kzaudio
