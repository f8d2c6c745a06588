#pragma once

// A single-producer, single-consumer ring of samples between the driver's worker, which puts each
// switch's recorded frames in, and the main thread, which takes them out to write them away.
// Neither side waits, locks or allocates; a block that does not fit whole is refused.
//
// Threads: reset and clear on the main thread while nothing streams; put on the producer; take on
// the consumer. The counts are atomic, so each side sees the other's finished copies.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace asiohost {

class SampleRing {
public:
    // Empties the ring and makes room for `capacity` samples.
    void reset(std::size_t capacity);
    // Forgets what it holds; only while nothing is put.
    void clear() { m_read.store(m_written.load()); }
    // All `n` samples, or none when they do not fit; false then.
    bool put(const int32_t* samples, std::size_t n);
    // Up to `max` samples, oldest first; how many.
    std::size_t take(int32_t* out, std::size_t max);

private:
    std::vector<int32_t> m_data;
    std::atomic<std::size_t> m_written{0}; // samples put since reset; only the producer adds
    std::atomic<std::size_t> m_read{0};    // samples taken since reset; only the consumer adds
};

} // namespace asiohost
