#pragma once

// The requests a device's hardware received, in order, as tests read them back: class control
// requests (to the Tarvo or Quillen hardware; a device without such units refuses them) and the
// hardware-block reads and writes. Records count on from 1 across the bound and across clearing,
// so a reader can ask for what came after the last record it saw. The log is lasting device state
// (device_state.h), so that `machine device N --log` shows what any program sent.
//
// Bounded: the oldest records go first once kLimit are held; a record keeps at most kDataLimit
// data bytes and kTextLimit characters of block changes. Kept by the device under its lock.

#include "sim/hardware/class_control.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sim {

struct RequestRecord {
    enum class Kind : uint8_t { Control = 0, BlockRead = 1, BlockWrite = 2 };
    static constexpr size_t kDataLimit = 8;
    static constexpr size_t kTextLimit = 400;

    uint32_t sequence = 0;
    Kind kind = Kind::Control;
    ControlSetup setup;        // Control
    std::vector<uint8_t> data; // Control: the data stage as sent, or as answered when served
    bool served = false;       // the device took the request (a block write always is)
    std::string changes;       // BlockWrite: blockChanges of the written block (block_fields.h)
    bool restart = false;      // BlockWrite: the answer asks for a restart
    bool operator==(const RequestRecord&) const = default;
};

// One line: "12 SET_CUR type=0x21 value=0x0201 index=0x0400 length=2 data=70 00",
// "13 GET_CUR type=0xa1 value=0x0100 index=0x0800 length=1 answer=01", "14 block read",
// "15 block write out.0.1=-1200 restart"; " refused" ends a request the device did not take,
// "block read failed" a read set to fail.
std::string describe(const RequestRecord& record);

class RequestLog {
public:
    static constexpr size_t kLimit = 1024;

    // Numbers the record and keeps it, trimmed to the limits.
    void add(RequestRecord record);
    std::vector<RequestRecord> records() const { return {m_records.begin(), m_records.end()}; }
    // The next record's number.
    uint32_t next() const { return m_next; }
    void clear() { m_records.clear(); }
    // Device-state restore; at most kLimit records are taken, the newest.
    void restore(const std::vector<RequestRecord>& records, uint32_t next);

private:
    std::deque<RequestRecord> m_records;
    uint32_t m_next = 1;
};

} // namespace sim
