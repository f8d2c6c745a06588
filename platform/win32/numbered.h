#pragma once

// Objects of the system that are pointers (device information sets, open INF files), kept under
// 32-bit numbers of their own: the platform's handles are 32 bits, which a pointer of the 64-bit
// system need not fit. Numbers are multiples of 4 from 4 on, never handed out twice, never 0 or the
// platform's INVALID_HANDLE_VALUE.
//
// Threads: any thread. `T` is a value that is null when empty (a pointer, a shared_ptr).

#include <cstdint>
#include <map>
#include <mutex>

namespace platform::win32 {

template <typename T> class NumberedTable {
public:
    std::uint32_t add(T value) {
        std::lock_guard lock(m_mutex);
        std::uint32_t number = m_next;
        m_next += 4;
        m_entries[number] = std::move(value);
        return number;
    }

    // Null when the number names nothing.
    T find(std::uint32_t number) const {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(number);
        return it == m_entries.end() ? T{} : it->second;
    }

    // Takes the entry out of the table; null when the number names nothing.
    T take(std::uint32_t number) {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(number);
        if (it == m_entries.end())
            return T{};
        T value = std::move(it->second);
        m_entries.erase(it);
        return value;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, T> m_entries;
    std::uint32_t m_next = 4;
};

} // namespace platform::win32
