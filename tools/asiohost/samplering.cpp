/*
 * Copies samples in and out of a fixed buffer, tracking both ends by running totals that are
 * reduced to a position only when copying.
 */
#include "tools/asiohost/samplering.h"

#include <algorithm>

namespace asiohost {

void SampleRing::reset(std::size_t capacity) {
    m_data.assign(capacity, 0);
    m_written.store(0);
    m_read.store(0);
}

bool SampleRing::put(const int32_t* samples, std::size_t n) {
    std::size_t written = m_written.load(std::memory_order_relaxed);
    std::size_t read = m_read.load(std::memory_order_acquire);
    std::size_t capacity = m_data.size();
    // The totals' difference is the fill: capacity 8, written 10 and read 5 leave room for 3.
    if (n > capacity - (written - read))
        return false;
    std::size_t at = capacity ? written % capacity : 0;
    // From position 6 of 8, three samples go as two at the end and one at the start.
    std::size_t first = std::min(n, capacity - at);
    std::copy_n(samples, first, m_data.data() + at);
    std::copy_n(samples + first, n - first, m_data.data());
    m_written.store(written + n, std::memory_order_release);
    return true;
}

std::size_t SampleRing::take(int32_t* out, std::size_t max) {
    std::size_t read = m_read.load(std::memory_order_relaxed);
    std::size_t written = m_written.load(std::memory_order_acquire);
    std::size_t n = std::min(max, written - read);
    std::size_t capacity = m_data.size();
    // Also keeps a ring without capacity from reaching the division below.
    if (n == 0)
        return 0;
    std::size_t at = read % capacity;
    std::size_t first = std::min(n, capacity - at);
    std::copy_n(m_data.data() + at, first, out);
    std::copy_n(m_data.data(), n - first, out + first);
    // Stored after the copies, so put() cannot reuse the space sooner.
    m_read.store(read + n, std::memory_order_release);
    return n;
}

} // namespace asiohost
