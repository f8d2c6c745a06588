#pragma once

// The control panel's property requests a device received, in order, as tests read them back:
// code, read or write, index, the value sent (a write) or answered (a read), and whether the
// device served it. A test may also have the next request of a code and index fail, as a device
// that does not answer. Kept by the device under its lock; the oldest records go first once
// kLimit are held.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace sim {

struct PropertyRecord {
    uint32_t code;
    bool set;
    uint32_t index;
    uint32_t value;
    bool served;
    bool operator==(const PropertyRecord&) const = default;
};

class PropertyLog {
public:
    static constexpr size_t kLimit = 4096;

    // Whether a request for `code` and `index` is to fail now; the failure is used up.
    bool takeFailure(uint32_t code, uint32_t index);
    void failNext(uint32_t code, uint32_t index) { m_failure = Failure{code, index}; }

    void add(const PropertyRecord& record);
    std::vector<PropertyRecord> records() const { return {m_records.begin(), m_records.end()}; }
    void clear() { m_records.clear(); }

private:
    struct Failure {
        uint32_t code;
        uint32_t index;
    };
    std::deque<PropertyRecord> m_records;
    std::optional<Failure> m_failure;
};

} // namespace sim
